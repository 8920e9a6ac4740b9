// What the boot scan needs of its host beyond engine/host.h: its questions, and the window that shows the
// decryption of a One-Half disk. A host that checks only diskettes overrides AskVaccinate alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavalon {

struct BootInfection {
  int drive = 0;  // 0 and 1 are the diskettes
  std::string virusName;
  std::vector<std::string> promptLines;  // for a host that asks in the engine's words
};

class BootOperations {
 public:
  virtual ~BootOperations() = default;

  // Called once for each find, after it was reported. True to cure.
  virtual bool AskVaccinate(const BootInfection& infection) = 0;

  // Asked before each pass over a sector. The host deals with a waiting key or click, and answers true only
  // when the user cancelled the scan.
  virtual bool IsScanCancelled() { return false; }

  // A window of 8 rows by 40 columns, centred at row 14 over the saved screen, with the lines centred on
  // its rows from 1 on. After false the work goes on unseen and the window is neither written nor closed.
  virtual bool OpenDecryptionWindow(std::string_view /*title*/, const std::vector<std::string>& /*lines*/) {
    return false;
  }
  // A box at row 2 with the buttons Yes, No! and Help, under the help context "Vaccination". True for Yes.
  virtual bool AskDecryptDisk(const std::vector<std::string>& /*lines*/) { return false; }
  // Prints into the window. The cursor stays hidden from the first call until the window closes.
  virtual void ShowDecryptionProgress(int /*row*/, int /*column*/, std::string_view /*text*/) {}
  virtual void CloseDecryptionWindow() {}
};

}  // namespace kavalon
