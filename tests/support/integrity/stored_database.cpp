/*
 * Loads the three files of a database and walks them from the directory record at offset 0,
 * through chains of files and subdirectories, then through the two free lists. Every chain goes
 * through one checking routine, and the sets of seen offsets are shared by all walks, so a record
 * reached twice fails the test even if one chain is in use and the other free. The damage table at
 * the end uses the same reader to find the record it patches, then writes the changed file back.
 */
#include "tests/support/integrity/stored_database.h"

#include <gtest/gtest.h>

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon {
namespace {

constexpr uint8_t FREE = 7;
constexpr uint8_t IN_USE = 8;

// The file is left with normal attributes: those it had are dropped before the new bytes go in and
// are not restored.
void Change(TempMachine& machine, const std::string& path, const std::function<void(Bytes&)>& change) {
  Bytes bytes = machine.Get(path);
  change(bytes);
  machine.TheDos().SetAttributes(path, ATTRIBUTE_NORMAL);
  machine.Put(path, bytes);
}

template <size_t Cut>
void CutOff(TempMachine& machine, const std::string& path) {
  // The file must hold at least Cut bytes, or the unsigned subtraction wraps. Cutting 10 from
  // records of 41 bytes leaves the last one with 31.
  Change(machine, path, [](Bytes& bytes) { bytes.resize(bytes.size() - Cut); });
}

// No value stands for the record's own offset.
void PatchFile(TempMachine& machine, const StoredLayout& layout, size_t at, std::optional<uint32_t> value) {
  // Building the reader runs all its checks, so the database must still be consistent here; a
  // second patch on top of a first would report the earlier damage.
  const size_t record = StoredDatabase(machine, layout).FileRecord("M.COM");
  Change(machine, layout.baseName + ".ORT",
         [&](Bytes& bytes) { ByteSpan(bytes).SetU32(record + at, value.value_or(record)); });
}

void PatchDirectory(TempMachine& machine, const StoredLayout& layout, size_t at,
                    std::optional<uint32_t> value) {
  const size_t record = StoredDatabase(machine, layout).DirectoryRecord("SUB");
  Change(machine, layout.baseName + ".IMP",
         [&](Bytes& bytes) { ByteSpan(bytes).SetU32(record + at, value.value_or(record)); });
}

}  // namespace

// Offsets are relative to the start of a record. The view and the set belong to the database
// object, so this must not outlive it.
struct StoredDatabase::Links {
  ByteView file;
  size_t recordSize, prev, next, state;
  std::set<size_t>& seen;
};

// The parameter can be moved last because layout_ is declared after the byte members, which are
// initialized first and still need its baseName.
StoredDatabase::StoredDatabase(TempMachine& machine, StoredLayout layout)
    : imp(machine.Get(layout.baseName + ".IMP")),
      ort(machine.Get(layout.baseName + ".ORT")),
      ant(machine.Get(layout.baseName + ".ANT")),
      layout_(std::move(layout)) {
  EXPECT_EQ(imp.size() % layout_.directorySize, 0u);
  EXPECT_EQ(ort.size() % layout_.fileSize, 0u);
  ReadDirectory(0, "D:\\");
  // Record 0 is no member of a free list but holds its head in its own next field, which is why
  // the first free record must name 0 as its predecessor.
  freeDirectories = Chain(DirectoryLinks(), ByteView(imp).S32(DirectoryLinks().next), 0, FREE).size();
  freeFiles = Chain(FileLinks(), ByteView(ort).S32(FileLinks().next), 0, FREE).size();
}

StoredDatabase::Links StoredDatabase::DirectoryLinks() {
  const size_t fields = layout_.DirectoryFields();
  // With records of 41 bytes the fields begin at 19, so prev is at 27, next at 31 and state at 36.
  return {imp, layout_.directorySize, fields + 8, fields + 12, fields + 17, seenDirectories_};
}

StoredDatabase::Links StoredDatabase::FileLinks() {
  const size_t fields = layout_.FileFields();
  return {ort, layout_.fileSize, fields, fields + 4, fields + 38, seenFiles_};
}

// Follows next links until -1. For 58, 116, -1 with before = -1, record 58 must point back to -1
// and record 116 to 58.
std::vector<size_t> StoredDatabase::Chain(const Links& links, int32_t first, int32_t before, uint8_t state) {
  std::vector<size_t> chain;
  for (int32_t at = first; at != -1; at = links.file.S32(at + links.next)) {
    // The range is tested before anything is read from the record, and the insertion into seen
    // comes last. A repeated offset ends the walk, so a loop in the links can't run forever.
    if (at <= 0 || !links.file.Has(at, links.recordSize) || !links.seen.insert(at).second) {
      ADD_FAILURE() << "a link leads to " << at;
      break;
    }
    // A record's first four bytes repeat its own offset.
    EXPECT_EQ(links.file.S32(at), at);
    EXPECT_EQ(links.file.S32(at + links.prev), before) << at;
    EXPECT_EQ(links.file.U8(at + links.state), state) << at;
    chain.push_back(before = at);
  }
  return chain;
}

void StoredDatabase::ReadDirectory(size_t offset, const std::string& path) {
  const ByteView fields = ByteView(imp).Sub(offset + layout_.DirectoryFields());
  const auto pathOf = [&](ByteView file, size_t at) {
    return JoinPath(path, ToUpper(file.Text(at + layout_.nameOffset, ByteView::ALL)));
  };
  for (const size_t file : Chain(FileLinks(), fields.S32(18), -1, IN_USE)) {
    EXPECT_TRUE(files.insert(pathOf(ort, file)).second);
    const int32_t block = ByteView(ort).S32(file + layout_.FileFields() + 34);
    // A block of -1 means none. Otherwise all 255 bytes must lie within the file, and no two files
    // may share a block.
    EXPECT_TRUE(block == -1 || (ByteView(ant).Has(block, 255) && seenBlocks_.insert(block).second)) << block;
  }
  // The whole sibling chain is collected before any descent. Recursion ends because a directory
  // record enters seenDirectories_ only once and offset 0 is refused as a link.
  for (const size_t child : Chain(DirectoryLinks(), fields.S32(4), -1, IN_USE)) {
    EXPECT_EQ(ByteView(imp).U32(child + layout_.DirectoryFields()), offset);
    EXPECT_TRUE(directories.insert(pathOf(imp, child)).second);
    ReadDirectory(child, pathOf(imp, child));
  }
}

// Compares names exactly as stored, in record order and without regard to the state byte, so a
// free record can match too.
size_t StoredDatabase::Find(const Bytes& file, size_t recordSize, const std::string& name) const {
  for (size_t at = 0; at < file.size(); at += recordSize) {
    if (ByteView(file).Text(at + layout_.nameOffset, ByteView::ALL) == name) return at;
  }
  throw std::runtime_error("no record of " + name);
}

const std::vector<DatabaseDamage>& DatabaseDamages() {
  using L = const StoredLayout&;
  static constexpr uint32_t PARENT_PATH = 0x005C2E2E;  // "..\"
  // The lambdas capture nothing, as they must to become plain function pointers. Each patch
  // overwrites four bytes: 0xFFFF at +24 gives a 16-bit -1 and zeros the two bytes after it.
  // 0x7FFFFFF0 is still positive as a signed link, but adding a field offset such as 23 would pass
  // the 32-bit limit.
  static const std::vector<DatabaseDamage> damages = {
      {"directories cut off", [](TempMachine& m, L l) { CutOff<10>(m, l.baseName + ".IMP"); }},
      {"files cut off", [](TempMachine& m, L l) { CutOff<10>(m, l.baseName + ".ORT"); }},
      {"blocks cut off", [](TempMachine& m, L l) { CutOff<10>(m, l.baseName + ".ANT"); }},
      {"file leads to itself", [](TempMachine& m, L l) { PatchFile(m, l, l.FileFields() + 4, {}); }},
      {"file leads outside", [](TempMachine& m, L l) { PatchFile(m, l, l.FileFields() + 4, 0x7FFFFFF0); }},
      {"file has another offset", [](TempMachine& m, L l) { PatchFile(m, l, 0, 0); }},
      {"head too long", [](TempMachine& m, L l) { PatchFile(m, l, l.FileFields() + 20, 0x00807000); }},
      {"negative sample", [](TempMachine& m, L l) { PatchFile(m, l, l.FileFields() + 24, 0xFFFF); }},
      {"negative size", [](TempMachine& m, L l) { PatchFile(m, l, l.FileFields() + 30, 0x80000000); }},
      {"block outside", [](TempMachine& m, L l) { PatchFile(m, l, l.FileFields() + 34, 255 * 1000); }},
      {"file name is a path", [](TempMachine& m, L l) { PatchFile(m, l, l.nameOffset, PARENT_PATH); }},
      {"directory name is a path",
       [](TempMachine& m, L l) { PatchDirectory(m, l, l.nameOffset, PARENT_PATH); }},
      {"own child", [](TempMachine& m, L l) { PatchDirectory(m, l, l.DirectoryFields() + 4, {}); }},
      {"own sibling", [](TempMachine& m, L l) { PatchDirectory(m, l, l.DirectoryFields() + 12, {}); }},
  };
  return damages;
}

}  // namespace kavalon
