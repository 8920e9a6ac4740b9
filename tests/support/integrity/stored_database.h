// An integrity database read from its bytes alone, sharing no code with the scanners.
#pragma once

#include <set>
#include <string>

#include "tests/support/machine/temp_machine.h"

namespace kavalon {

struct StoredLayout {
  std::string baseName;
  size_t nameOffset;
  size_t directorySize;
  size_t fileSize;

  size_t DirectoryFields() const { return directorySize - 22; }
  size_t FileFields() const { return fileSize - 39; }
};

inline const StoredLayout TARNBY_LAYOUT = {"D:\\TARNBY", 4, 41, 58};
inline const StoredLayout MIRROW_LAYOUT = {"D:\\MIRROW", 8, 286, 303};

// Whatever is inconsistent in its chains or free lists fails the test.
class StoredDatabase {
 public:
  StoredDatabase(TempMachine& machine, StoredLayout layout);

  Bytes imp, ort, ant;
  // In upper case, such as "D:\GAMES\CHESS.EXE".
  std::set<std::string> files, directories;
  size_t freeFiles = 0, freeDirectories = 0;

  size_t FileRecordCount() const { return ort.size() / layout_.fileSize - 1; }
  // Where the first record with that name begins.
  size_t FileRecord(const std::string& name) const { return Find(ort, layout_.fileSize, name); }
  size_t DirectoryRecord(const std::string& name) const { return Find(imp, layout_.directorySize, name); }

 private:
  struct Links;

  size_t Find(const Bytes& file, size_t recordSize, const std::string& name) const;
  std::vector<size_t> Chain(const Links& links, int32_t first, int32_t before, uint8_t state);
  void ReadDirectory(size_t offset, const std::string& path);
  Links DirectoryLinks();
  Links FileLinks();

  StoredLayout layout_;
  std::set<size_t> seenDirectories_, seenFiles_, seenBlocks_;
};

// One way in which a database goes bad, in the record of SUB or of the file M.COM in it.
struct DatabaseDamage {
  const char* name;
  void (*apply)(TempMachine& machine, const StoredLayout& layout);
};
const std::vector<DatabaseDamage>& DatabaseDamages();

}  // namespace kavalon
