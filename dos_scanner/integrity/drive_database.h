// Tarnby's integrity database of one drive, for the length of one walk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "integrity/directory_records.h"
#include "integrity/file_records.h"

namespace kavalon::tarnby {

constexpr uint16_t INTEGRITY_VERSION = 5;
constexpr uint16_t INTEGRITY_REVISION = 5;
// The name in the header from the first write until the close. A database found with it is made anew.
constexpr std::string_view UPDATING_MARK = "????????.???";

// Tarnby's sums take each byte without a sign.
inline constexpr auto ChecksumPair16 = SumWithPositions<uint8_t, uint16_t>;
inline constexpr auto ChecksumPair32 = SumWithPositions<uint8_t, uint32_t>;

inline constexpr DatabaseFormat TARNBY_DATABASE = {
    .baseName = "TARNBY",
    .layout = {.nameOffset = 4, .nameWidth = 15},
    .sums = {.headTail = ChecksumPair16, .samples = ChecksumPair32},
    .version = INTEGRITY_VERSION,
    .revision = INTEGRITY_REVISION,
};

// After damage it knows no file and records none, so the rest of the walk scans everything.
class DriveDatabase {
 public:
  DriveDatabase(Dos& dos, OutputOperations& output, int drive);
  ~DriveDatabase() { CloseIntegrityDatabase(); }

  // Opens the three files in the database's turn, or makes them anew and says why. False, and said why,
  // while another program uses them or where the machine cannot lock them.
  bool OpenIntegrityDatabase();
  // Has the walk start at this absolute path, and brings the subdirectory records of the directories above it
  // up to date. False unless the path is spelt as DOS lists it.
  bool DescendToDirectory(std::string_view path);

  // The walk has come to this directory.
  FileRecords EnterDirectory(const WalkedDirectory& directory);
  // All of the subdirectories of the directory last entered.
  void SyncDirectory(const std::vector<std::string>& subdirectories, int depth);
  // Says what kind of damage has been found, the first time that there is any.
  void TellDamage();

 private:
  // Does nothing unless this object opened the files.
  void CloseIntegrityDatabase();
  bool IsUsable(const DatabaseHeader& header);
  bool MarkIntegrityDatabase(std::string_view mark);
  // On screen and in the report.
  void Tell(std::string_view text);

  OutputOperations& output_;
  IntegrityDatabase database_;
  DirectoryRecords directories_;
  int startDepth_ = 0;
  bool isOpen_ = false;
  bool databaseMarkedDirty_ = false;
  bool integrityAbort_ = false;
};

}  // namespace kavalon::tarnby
