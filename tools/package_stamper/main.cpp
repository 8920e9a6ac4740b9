// Completes the package: puts the linked setup program into it, with the size of all its files filled in.
#include <filesystem>
#include <iostream>

#include "setup/package/install_list.h"
#include "setup/package/package_size.h"
#include "tools/compiler_files.h"
#include "tools/tool_arguments.h"

namespace kavalon::setup {
namespace {

namespace fs = std::filesystem;

// Throws when a file is missing.
uintmax_t SizeOfOtherFiles(const fs::path& package) {
  uintmax_t size = 0;
  // This overload of file_size throws for a missing file; main catches that and returns 1.
  for (const std::string_view name : PACKAGE_FILES) size += fs::file_size(package / name);
  return size;
}

// Works on a copy of the linked program and never changes the original, so the same input can be
// stamped again after the package has changed.
bool StampPackage(const fs::path& linked, const fs::path& package) {
  const std::optional<std::string> program = ReadSourceFile(linked.c_str());
  if (!program) return false;
  const std::optional<size_t> place = FindPackageSize(*program);
  if (!place) {
    std::cerr << linked.native() << ": does not have exactly one place for the size\n";
    return false;
  }
  Bytes stamped = AsBytes(*program).ToBytes();
  // Overwrites four bytes in place, so the program's length stays what is added here. A program of
  // 50000 bytes beside 150000 bytes of other files gets 200000.
  ByteSpan(stamped).SetU32(*place, program->size() + SizeOfOtherFiles(package));

  const fs::path target = package / SETUP_NAME;
  // Compares whole contents, so an unchanged package keeps its file and that file's time stamp.
  if (fs::exists(target) && ReadSourceFile(target.c_str()) == ByteView(stamped).AsText()) return true;
  // A running program cannot be written to, but it can be replaced.
  const fs::path temporary = linked.native() + ".stamped";
  if (!WriteOutputFile(temporary.c_str(), stamped)) return false;
  // A newly written file does not have the linked program's execute permission. It is set before
  // the rename, so the target never appears without it.
  fs::permissions(temporary, fs::status(linked).permissions());
  // A rename cannot cross file systems, so the linked program's folder and the package have to be
  // on the same one.
  fs::rename(temporary, target);
  return true;
}

}  // namespace
}  // namespace kavalon::setup

constexpr kavalon::ToolUsage USAGE = {
    .name = "stamp_package_size",
    .arguments = "LINKED-SETUP PACKAGE-FOLDER",
    .description =
        "Puts the linked setup program into the package folder as SETUP.EXE, with the size of the\n"
        "whole package written into it. A SETUP.EXE that holds those bytes already is left alone.\n",
    .minimumArguments = 2,
    .maximumArguments = 2};

int main(int argc, char** argv) {
  if (const std::optional<int> end = kavalon::CheckToolArguments(argc, argv, USAGE)) return *end;
  // Covers the file system calls in StampPackage, which report failure by throwing.
  try {
    return kavalon::setup::StampPackage(argv[1], argv[2]) ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
}
