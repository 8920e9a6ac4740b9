/*
 * Reads, writes, patches and replaces host files through std::filesystem and file streams, turning
 * a failed read or write into an exception. The folder's destructor drops its error instead, since
 * a throw from there would end the program.
 */
#include "tests/support/machine/temp_folder.h"

#include <sys/xattr.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kavalon {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string name = fs::temp_directory_path() / "kavalon-XXXXXX";
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot make " + name);
  // Resolves symbolic links on the way to the temporary directory, so Path() is the real path.
  path_ = fs::canonical(name);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// The unnamed TempFolder lives until the whole expression is done, so its folder exists during
// setxattr and is removed afterwards.
bool HostKeepsAttributes() { return setxattr(TempFolder().Path().c_str(), "user.test", "1", 1, 0) == 0; }

Bytes ReadHostFile(const fs::path& path) {
  Bytes bytes(fs::file_size(path));
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), bytes.size()))
    throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

std::string ReadHostText(const fs::path& path) { return std::string(ByteView(ReadHostFile(path)).AsText()); }

void WriteHostFile(const fs::path& path, ByteView bytes) {
  fs::create_directories(path.parent_path());
  // Flushing inside the condition brings out a failed write while the stream can still be tested;
  // in the destructor it would be lost.
  if (!(std::ofstream(path, std::ios::binary) << bytes.AsText() << std::flush))
    throw std::runtime_error("cannot write " + path.string());
}

void PatchHostFile(const fs::path& path, size_t offset, ByteView bytes) {
  // Opening with in as well as out keeps the other bytes, where out alone would truncate the file.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!(file.seekp(offset) << bytes.AsText() << std::flush))
    throw std::runtime_error("cannot write " + path.string());
}

void ReplaceByCopy(const fs::path& path) {
  const Bytes bytes = ReadHostFile(path);
  fs::remove(path);
  WriteHostFile(path, bytes);
}

}  // namespace kavalon
