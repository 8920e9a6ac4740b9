// What the user sees of a One-Half decryption: its figures, the question and the progress.
#pragma once

#include <cstdint>

#include "engine/boot/boot_cure.h"

namespace kavalon {

// The window is open for as long as this lives, if the host could open it.
class DecryptionWindow {
 public:
  // The area is the encrypted part of the disk.
  DecryptionWindow(const BootCure& cure, DiskGeometry area);
  ~DecryptionWindow();
  DecryptionWindow(const DecryptionWindow&) = delete;
  DecryptionWindow& operator=(const DecryptionWindow&) = delete;

  bool AskToStart(bool resuming);
  // The count is of all the area's sectors so far. Most calls draw nothing.
  void ShowProgress(SectorAddress track, int64_t sectorsDone);

 private:
  void Print(int row, int column, std::string_view text);

  BootOperations& host_;
  int64_t totalSectors_;
  int64_t lastShown_ = 0;
  bool open_ = false;
};

}  // namespace kavalon
