/*
 * Finds the host files behind DOS paths so that programs can be started: one function grants the
 * permission to execute, the other splits a command line into a host path and arguments.
 */
#include "platform/machine/programs.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/code_page.h"
#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr mode_t READ_BITS = S_IRUSR | S_IRGRP | S_IROTH;
constexpr int READ_TO_EXECUTE_SHIFT = 2;

// The names from the first missing directory on are taken as they are spelt.
std::optional<fs::path> FutureHostPathOf(Machine& machine, std::string_view dosPath) {
  if (std::optional<fs::path> known = machine.HostPathOf(dosPath)) return known;
  const std::string_view name = FileNameOf(dosPath);
  std::string_view directory = DirectoryOf(dosPath);
  if (!IsPlainFileName(name) || !directory.ends_with('\\')) return std::nullopt;
  if (!IsRoot(directory)) directory.remove_suffix(1);
  // For C:\NEW\SUB\A.EXE this asks for C:\NEW\SUB, then for C:\NEW, until HostPathOf knows one;
  // the names left out are added again on the way back.
  const std::optional<fs::path> folder = FutureHostPathOf(machine, directory);
  if (!folder) return std::nullopt;
  return *folder / ToUtf8(CodePage::ANSI, name);
}

}  // namespace

bool MarkAsProgram(Machine& machine, std::string_view dosPath) {
  const std::optional<fs::path> path = machine.HostPathOf(dosPath);
  if (!path) {
    return std::any_of(machine.Drives().begin(), machine.Drives().end(), [&](const DriveMapping& mapping) {
      return mapping.isImage && mapping.drive == DriveOf(dosPath);
    });
  }
  struct stat status {};
  // lstat does not follow a link but chmod would, so a link is turned down here.
  if (lstat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Mode 0640 has the read bits 0440, which shifted by two give 0110, and the file ends up as
  // 0750.
  const mode_t executeBits = (status.st_mode & READ_BITS) >> READ_TO_EXECUTE_SHIFT;
  return (status.st_mode & S_IXUSR) ||
         chmod(path->c_str(), (status.st_mode & ACCESSPERMS) | executeBits) == 0;
}

std::optional<HostCommand> HostCommandOf(Machine& machine, std::string_view commandLine) {
  // Without a switch, find gives npos, and min turns that into the length, so that the substr
  // below yields nothing instead of throwing. "C:\MY DIR\A.EXE /S /Q" splits into the path and the
  // arguments "/S" and "/Q".
  const size_t switches = std::min(commandLine.find(" /"), commandLine.size());
  std::optional<fs::path> program = FutureHostPathOf(machine, Trim(commandLine.substr(0, switches)));
  if (!program) return std::nullopt;
  HostCommand command = {.program = std::move(*program)};
  for (const std::string_view word : Split(commandLine.substr(switches), ' ')) {
    if (!word.empty()) command.arguments.push_back(ToUtf8(CodePage::ANSI, word));
  }
  return command;
}

}  // namespace kavalon
