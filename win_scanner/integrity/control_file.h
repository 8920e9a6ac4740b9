// KAVALON.CDI, which shows for each drive whether a change of its integrity database is under way.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/files.h"

namespace kavalon::mirrow {

enum class DriveMarker : uint32_t { CLOSED = 0xFEDCBA98, CHANGING = 0x01234567 };

class IntegrityControlFile {
 public:
  IntegrityControlFile(Dos& dos, std::string path);

  // Creates it when it is missing. It then stays open.
  void Open();
  // On the disk when it returns. Does nothing unless the file is open.
  void SetDriveMarker(int drive, DriveMarker marker);

 private:
  Dos& dos_;
  std::string path_;
  DosFile file_;
};

}  // namespace kavalon::mirrow
