// The engine's state, one struct per concern. The program owns them; one scan runs at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/file_types.h"

namespace kavalon {

constexpr uint32_t SCAN_BUFFER_SIZE = 8096;

// Set by the host, read by the engine.
struct EngineSettings {
  bool promptBeforeAction = true;
  bool cureViruses = true;
  bool noMacroCheck = false;
  bool fixDocuments = false;
  bool suspiciousMacroCheck = false;
  bool displaySuspiciousMacros = false;
  bool suspiciousMacroCure = false;
  bool volumeLockingEnabled = false;
};

class OutputOperations;

// A line that says what a cure did, held back until its change holds. The text is a constant.
struct CureLine {
  std::string_view text;
  bool isOwnLine = true;  // in the window, after a line break
};

// What the passes over a file say from the first cure line held back on, in the order said.
struct HeldOutput {
  std::function<void(OutputOperations&)> say;
  bool isCure = false;  // said only if the change holds
};

// The change that holds all the passes over one file (engine/cures/file_change.h).
struct PassesChange {
  std::string path;  // empty outside such passes
  bool isBegun = false;
  std::vector<HeldOutput> held;
};

// The scan of one file. Only the counters outlast it.
struct ScanState {
  std::string scanFileName;
  FileHandle scanFileHandle = NO_FILE;  // opened and closed only through engine/scan/scan_file.h
  Bytes scanBuffer;                     // empty until the first scan, then SCAN_BUFFER_SIZE bytes

  std::string currentVirusName;
  std::string cureErrorText;
  uint32_t hitPosition = 0;
  uint8_t hitLength = 0;

  bool fileInfected = false;
  bool fileCured = false;
  bool stillInfected = false;  // the last pass left a virus in the file
  bool cureDeclined = false;
  bool noCureRecord = false;
  bool fileRenamed = false;
  bool fileDeleted = false;
  bool scanOpenFailed = false;
  bool rescanRequested = false;
  bool stopRescan = false;
  bool pathLineWritten = false;
  bool rescanAfterCure = false;
  bool repeatLimitReached = false;  // the file's passes have ended there
  // The last cure found the file changed since it was scanned, and made no change (file_change.h).
  bool changedSinceScan = false;

  PassesChange passesChange;
  std::optional<uint16_t> lastCuredVirus;
  int cureRepeatCount = 0;

  uint32_t infectedFileCount = 0;  // files, in the DOS scanner; signature hits in the others
  uint32_t curedFileCount = 0;
};

// What the Word macro check tells the dispatcher and the host's prompt.
struct MacroState {
  bool isDocument = false;      // the file is a compound document
  bool macroScanState = false;  // the question is about suspicious macros
  bool templateConverted = false;
  bool virusCheckSkipped = false;  // the settings kept a compound document from being checked for viruses
};

}  // namespace kavalon
