/*
 * Lays out a machine folder on its first use: the directory of Windows on drive C:, its
 * SYSTEM.INI, and then machine.ini. The presence of machine.ini marks the work as done, so it is
 * written last, and a run that broke off earlier is taken up again by the next.
 */
#include "platform/machine/new_machine.h"

#include <unistd.h>

#include <fstream>

#include "base/text.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view FIRST_MACHINE_INI =
    R"(; Each drive is a folder or a disk image. A path is relative to this folder, and may be followed by
; ", readonly", ", remote" or ", cdrom".
[drives]
C = c

[machine]
display = vga
)";
constexpr std::string_view FIRST_SYSTEM_INI = "[386Enh]\r\n";

// The entry of that name in whatever case it is there, else the name as it is.
fs::path PathInAnyCase(const fs::path& folder, std::string_view name) {
  std::error_code failed;
  // An existing "windows" is found for "WINDOWS", so that no second directory appears beside it on
  // a host that tells case apart. A folder that is missing or unreadable ends the loop.
  for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
    if (EqualsIgnoringCase(entry->path().filename().native(), name)) return entry->path();
  }
  return folder / name;
}

// A program that starts at the same moment sees the whole file or none.
std::error_code WriteIfMissing(const fs::path& file, std::string_view contents) {
  std::error_code error;
  if (fs::exists(file, error) || error) return error;
  // The temporary file lies beside the final one because a rename works only within one file
  // system. The process number keeps two programs from writing to the same temporary.
  const fs::path temporary = file.string() + "." + std::to_string(getpid());
  if (std::ofstream(temporary, std::ios::binary) << contents << std::flush) {
    fs::rename(temporary, file, error);
  } else {
    error.assign(errno, std::generic_category());
    unlink(temporary.c_str());
  }
  return error;
}

}  // namespace

std::string SetUpNewMachine(const fs::path& folder) {
  std::error_code error;
  if (fs::exists(folder / MACHINE_INI, error)) return "";
  const fs::path windows = PathInAnyCase(folder / "c", "WINDOWS");
  fs::create_directories(windows, error);
  if (!error) error = WriteIfMissing(PathInAnyCase(windows, "SYSTEM.INI"), FIRST_SYSTEM_INI);
  if (!error) error = WriteIfMissing(folder / MACHINE_INI, FIRST_MACHINE_INI);
  return error ? folder.string() + ": cannot set up a machine here: " + error.message() : "";
}

}  // namespace kavalon
