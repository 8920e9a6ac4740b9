/*
 * Reads the arguments from left to right, each in upper case: those with a slash are switches, the
 * rest are paths. Most switches only set a flag, but /INIT= and a path with a drive act on the
 * system while they are read. The first argument that cannot be taken ends the reading, and the
 * result then asks for the usage text and carries none of the flags set before.
 */
#include "dos_scanner/startup/command_line.h"

#include "base/dos_path.h"
#include "base/text.h"
#include "dos_scanner/system/drives.h"

namespace kavalon::tarnby {
namespace {

// Counted with the drive prefix, as the test comes before that is removed.
constexpr size_t MAX_PATH_ARGUMENT = 79;

constexpr struct {
  std::string_view name;
  bool CommandLine::*flag;
} SWITCHES[] = {
    {"/VIEWHELP", &CommandLine::viewHelpOnly}, {"/BW", &CommandLine::blackAndWhite},
    {"/CGA", &CommandLine::cgaColours},        {"/NOMEM", &CommandLine::skipMemoryScan},
    {"/NOMACRO", &CommandLine::noMacroCheck},  {"/AUTO", &CommandLine::scheduledScanRequested},
    {"/FIXDOC", &CommandLine::fixDocuments},   {"/AUTOINST", &CommandLine::autoInstallMode},
    {"/PLAIN", &CommandLine::plainScanMode},
};

bool TakeSwitch(Dos& dos, std::string_view argument, CommandLine& commandLine) {
  for (const auto& [name, flag] : SWITCHES) {
    // The whole argument must match, so "/AUTOINST" is not taken for "/AUTO".
    if (argument != name) continue;
    commandLine.*flag = true;
    return true;
  }
  // Also the way to the help screen: "/?" is in no table, so it fails like any unknown switch and
  // the usage text comes up.
  if (!argument.starts_with("/INIT=")) return false;
  const size_t colon = argument.find(':');
  // In "/INIT=C:" the colon is at 7 and the drive letter just before it. Without a colon the
  // switch is accepted and resets nothing.
  if (colon != std::string_view::npos) ResetIntegrityFiles(dos, argument[colon - 1]);
  return true;
}

bool TakePath(Dos& dos, std::string_view argument, CommandLine& commandLine) {
  if (argument.empty() || argument.size() > MAX_PATH_ARGUMENT) return false;
  if (argument.size() >= 2 && argument[1] == ':') {
    const std::optional<int> drive = DriveOf(argument);
    // A drive that does not exist or cannot be made current makes the whole path invalid.
    if (!drive || !dos.SetCurrentDrive(*drive)) return false;
    argument.remove_prefix(2);
  }
  // Asked after the change of drive, so "D:\WORK" is put together again as "D:\WORK" and "D:"
  // alone becomes "D:\". With C current, "WORK" becomes "C:WORK", which DOS takes from that
  // drive's current directory. A later path replaces an earlier one.
  commandLine.commandLinePath = {DriveLetter(dos.CurrentDrive()), ':'};
  commandLine.commandLinePath += argument.empty() ? "\\" : argument;
  return true;
}

}  // namespace

CommandLine TakeCommandLine(Dos& dos, const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  for (const std::string& given : arguments) {
    const std::string argument = ToUpper(given);
    if (argument.starts_with('/')) {
      if (!TakeSwitch(dos, argument, commandLine)) return {.showUsage = true};
    } else if (!TakePath(dos, argument, commandLine)) {
      return {.showUsage = true, .usageMessage = "Invalid path."};
    }
  }
  return commandLine;
}

std::string UsageText(std::string_view message) {
  // A horizontal line in the DOS character set, one short of the 80 columns, so that the screen
  // does not wrap before the line break.
  const std::string rule(79, '\xC4');
  std::string text = rule +
                     "\n                       Kavalon - Tarnby Ver 6.0"
                     "\n                         The Kavalon project\n" +
                     rule;
  if (!message.empty()) text.append("\n\n").append(message);
  // Written by hand, not made from SWITCHES: a switch added to the table appears here only if a
  // line is added too.
  return text +
         "\n\nSyntax :-\n"
         "\n   Tarnby [Path] [/CGA] [/BW] [/AUTO] [/PLAIN] [/NOMEM] [/INIT=<Drive:>]"
         "\n\n   Path           - Directly scans the specified path without menu selection."
         "\n                    E.g: Tarnby C:\\DOS will scan C:\\DOS directory."
         "\n   /CGA           - Starts Tarnby with CGA colour pallette."
         "\n   /BW            - Starts Tarnby in black and white mode."
         "\n   /AUTO          - Starts Tarnby in Scheduled scan mode."
         "\n   /PLAIN         - Starts Tarnby in plain scanning mode without"
         "\n                    detection of modified files and file re-construction."
         "\n   /NOMEM         - No Memory scanning by Tarnby."
         "\n   /INIT=<drive:> - Re-creates the file integrity information for the"
         "\n                    specified drive."
         "\n                    E.g: Tarnby /INIT=C: will re-create the"
         "\n                         file integrity information of drive C."
         "\n   /?             - Displays this help screen.\n\n" +
         rule + "\n";
}

}  // namespace kavalon::tarnby
