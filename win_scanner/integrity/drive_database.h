// Mirrow's integrity database of one drive, for the length of one walk.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "integrity/directory_records.h"
#include "integrity/file_records.h"
#include "win_scanner/integrity/control_file.h"

namespace kavalon::mirrow {

// Mirrow's sums take each byte with its sign.
inline constexpr DatabaseFormat MIRROW_DATABASE = {
    .baseName = "MIRROW",
    .layout = {.nameOffset = 8, .nameWidth = 256},
    .sums = {.headTail = SumWithPositions<int8_t, uint16_t>, .samples = SumWithPositions<int8_t, uint32_t>},
    .version = 4,
    .revision = 4,
};

// What became of the database, told with the files' name and a line that begins with it.
using DatabaseTeller = std::function<void(const std::string& files, const std::string& line)>;

class DriveDatabase {
 public:
  DriveDatabase(Dos& dos, IntegrityControlFile& controlFile, int drive, DatabaseTeller tell);
  ~DriveDatabase() { CloseIntegrityDatabase(); }

  // Opens the three files in the database's turn, or makes them anew and tells why when there were any.
  // Only fixed drives from C: on have them. False, and told why, while another program uses them or where
  // the machine cannot lock them.
  bool PrepareIntegrityDatabase();
  // Has the walk start at this absolute path, whose directories get records where they have none.
  bool DescendToDirectory(std::string_view start);

  DirectoryRecords& Directories() { return directories_; }
  FileRecords FilesOfCurrentDirectory() { return {database_, directories_.Current()}; }

 private:
  // A damaged database is deleted, and told, so that the next scan builds a new one.
  void CloseIntegrityDatabase();
  bool MarkDrive();
  // In a row and a report record: "D:\MIRROW.* ", why, and what became of it.
  void Tell(std::string_view why, std::string_view outcome) const;

  IntegrityControlFile& controlFile_;
  int drive_;
  DatabaseTeller tell_;
  bool driveMarkerSet_ = false;
  IntegrityDatabase database_;
  DirectoryRecords directories_;
};

}  // namespace kavalon::mirrow
