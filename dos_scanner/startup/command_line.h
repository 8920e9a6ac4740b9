// The switches and the path that the scanner is started with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon::tarnby {

struct CommandLine {
  bool scheduledScanRequested = false;
  bool plainScanMode = false;
  bool noMacroCheck = false;
  bool fixDocuments = false;
  bool autoInstallMode = false;
  bool skipMemoryScan = false;
  bool viewHelpOnly = false;
  bool blackAndWhite = false;
  bool cgaColours = false;

  std::string commandLinePath;  // begins with its drive; empty when none was given

  // The arguments cannot be used, and the message, if any, says why.
  bool showUsage = false;
  std::string usageMessage;
};

// Takes the arguments in order. A path makes its drive current, and /INIT= is carried out at once.
CommandLine TakeCommandLine(Dos& dos, const std::vector<std::string>& arguments);

// The usage screen, in the OEM code page.
std::string UsageText(std::string_view message);

}  // namespace kavalon::tarnby
