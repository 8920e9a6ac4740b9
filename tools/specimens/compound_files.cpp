/*
 * Builds a compound file in memory: a header sector, followed by sectors that hold the streams,
 * the directory and the allocation tables. CompoundFileOf first counts every sector, then deals
 * them out from two SectorPools, one for the file and one for the mini-stream that holds small
 * streams. The count has to cover all that is stored later, because a pool does not grow. The
 * mini-stream is itself stored in the file's sectors, so it must be complete before that, and the
 * FAT goes in last.
 */
#include "tools/specimens/compound_files.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "base/text.h"

namespace kavalon {
namespace {

constexpr size_t BLOCK_SIZE = 512;
constexpr size_t MINI_BLOCK_SIZE = 64;
constexpr size_t MINI_STREAM_CUT_OFF = 4096;
constexpr size_t ENTRY_SIZE = 128;
constexpr size_t NAME_FIELD_SIZE = 64;

constexpr uint32_t FAT_SECTOR = 0xFFFFFFFD;
constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFE;
constexpr uint32_t NO_ENTRY = 0xFFFFFFFF;
// Four of these bytes make 0xFFFFFFFF, the mark of a free sector in an allocation table.
constexpr uint8_t UNUSED = 0xFF;

enum EntryType : uint8_t { STREAM_ENTRY = 2, ROOT_ENTRY = 5 };

// Rounds up: 513 bytes need 2 blocks, and 0 bytes need none.
size_t BlocksFor(size_t size, size_t blockSize = BLOCK_SIZE) { return (size + blockSize - 1) / blockSize; }

// The sectors of the file, or the mini-sectors of its mini-stream, with their allocation table.
class SectorPool {
 public:
  // The table is rounded up to whole 512-byte sectors: 200 sectors need 800 bytes and get 1024,
  // with the surplus entries marked free. Contents start as zeros, which pads the last sector of a
  // chain.
  SectorPool(size_t count, size_t sectorSize, std::optional<uint32_t> seed)
      : contents(count * sectorSize),
        table(BlocksFor(count * sizeof(uint32_t)) * BLOCK_SIZE, UNUSED),
        sectorSize_(sectorSize),
        order_(count) {
    std::iota(order_.begin(), order_.end(), 0);
    // Without a seed the sectors are dealt in ascending order. With one, chains jump about, yet
    // the same seed gives the same file again with the same library.
    if (seed) std::shuffle(order_.begin(), order_.end(), std::mt19937(*seed));
  }

  Bytes contents;
  Bytes table;

  // Does not check for the end of the pool; the count given to the constructor must suffice.
  uint32_t Take(uint32_t tableEntry) {
    const uint32_t sector = order_[taken_++];
    Link(sector, tableEntry);
    return sector;
  }
  void Fill(uint32_t sector, ByteView bytes, size_t index) {
    ByteSpan(contents).Put(sector * sectorSize_, bytes.Sub(index * sectorSize_, sectorSize_));
  }
  // Returns the start of the chain.
  uint32_t Store(ByteView bytes) {
    // Relies on a chain's sectors being dealt one after another, so the next link can be read from
    // order_ before it is taken. If 5, 2 and 9 come next, three pieces give the entries 5 to 2, 2
    // to 9 and 9 to the end mark. Empty input takes no sector and returns the end mark.
    const size_t count = BlocksFor(bytes.size(), sectorSize_);
    const uint32_t start = count > 0 ? order_[taken_] : END_OF_CHAIN;
    for (size_t i = 0; i < count; ++i)
      Fill(Take(i + 1 < count ? order_[taken_ + 1] : END_OF_CHAIN), bytes, i);
    return start;
  }

 private:
  void Link(uint32_t sector, uint32_t entry) { ByteSpan(table).SetU32(sector * sizeof(uint32_t), entry); }

  size_t sectorSize_;
  std::vector<uint32_t> order_;
  size_t taken_ = 0;
};

// Both are positions in the directory, where the root entry is 0.
struct EntryLinks {
  uint32_t right = NO_ENTRY;
  uint32_t child = NO_ENTRY;
};

Bytes DirectoryEntry(std::string_view name, EntryType type, EntryLinks links, uint32_t start, size_t size) {
  constexpr uint8_t BLACK = 1;
  constexpr size_t START_OFFSET = 116;
  Bytes entry;
  // Widens each char to 16 bits, which is right for ASCII names. They may have up to 31
  // characters, since the 64-byte field must also hold the ending zero.
  for (const char c : name) AppendU16(entry, c);
  entry.resize(NAME_FIELD_SIZE);
  // The length is in bytes and includes the ending zero: "Root Entry" gives (10 + 1) * 2 = 22.
  AppendU16(entry, (name.size() + 1) * sizeof(char16_t));
  Append(entry, Bytes{type, BLACK});
  // The left link is never used; siblings form one chain to the right.
  for (const uint32_t link : {NO_ENTRY, links.right, links.child}) AppendU32(entry, link);
  entry.resize(START_OFFSET);
  AppendU32(entry, start);
  AppendU32(entry, size);
  entry.resize(ENTRY_SIZE);
  return entry;
}

Bytes Header(const std::vector<uint32_t>& fatSectors, uint32_t directoryStart, uint32_t miniFatStart,
             uint32_t miniFatCount) {
  constexpr size_t VERSION_OFFSET = 24;
  constexpr size_t FAT_COUNT_OFFSET = 44;
  // Minor and major version, byte order, and the two sector sizes as powers of two.
  constexpr uint16_t FORMAT[] = {0x3E, 3, 0xFFFE, 9, 6};
  Bytes header = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  header.resize(VERSION_OFFSET);
  for (const uint16_t word : FORMAT) AppendU16(header, word);
  header.resize(FAT_COUNT_OFFSET);
  AppendU32(header, fatSectors.size());
  for (const uint32_t field :
       {directoryStart, 0U, uint32_t{MINI_STREAM_CUT_OFF}, miniFatStart, miniFatCount, END_OF_CHAIN, 0U}) {
    AppendU32(header, field);
  }
  // The list starts at byte 76, which leaves (512 - 76) / 4 = 109 places for FAT sectors. This is
  // what limits the size of the file; the resize below marks places left over as free.
  for (const uint32_t sector : fatSectors) AppendU32(header, sector);
  header.resize(BLOCK_SIZE, UNUSED);
  return header;
}

bool IsSmall(const NamedStream& stream) { return stream.bytes.size() < MINI_STREAM_CUT_OFF; }

// The format orders siblings by length of name first, then without regard to case. Readers search
// by that order, so "1Table" must come before "WordDocument".
bool ComesFirstInDirectory(const NamedStream& a, const NamedStream& b) {
  return std::pair(a.name.size(), ToUpper(a.name)) < std::pair(b.name.size(), ToUpper(b.name));
}

}  // namespace

Bytes CompoundFileOf(std::vector<NamedStream> streams, std::optional<uint32_t> fragmentSeed) {
  std::sort(streams.begin(), streams.end(), ComesFirstInDirectory);
  size_t miniCount = 0;
  // One entry more than there are streams, for the root.
  size_t count = BlocksFor((streams.size() + 1) * ENTRY_SIZE);
  for (const NamedStream& stream : streams) {
    if (IsSmall(stream)) {
      miniCount += BlocksFor(stream.bytes.size(), MINI_BLOCK_SIZE);
    } else {
      count += BlocksFor(stream.bytes.size());
    }
  }
  SectorPool mini(miniCount, MINI_BLOCK_SIZE, fragmentSeed);
  // Can be added only now, since both sizes follow from the number of mini-sectors.
  count += BlocksFor(mini.contents.size()) + BlocksFor(mini.table.size());
  // Each FAT sector also needs an entry for itself.
  std::vector<uint32_t> fatSectors(BlocksFor(count, BLOCK_SIZE / sizeof(uint32_t) - 1));
  // A FAT sector has 128 entries, one of which pays for itself, so 127 are left: 300 sectors need
  // 3 FAT sectors, and 3 * 128 entries cover all 303.
  SectorPool sectors(count + fatSectors.size(), BLOCK_SIZE, fragmentSeed);
  for (uint32_t& sector : fatSectors) sector = sectors.Take(FAT_SECTOR);

  Bytes members;
  for (uint32_t i = 0; i < streams.size(); ++i) {
    const NamedStream& stream = streams[i];
    // Stream i is entry i + 1 behind the root, so its right neighbour is i + 2. Three streams give
    // the chain 1, 2, 3.
    const EntryLinks links = {.right = i + 1 < streams.size() ? i + 2 : NO_ENTRY};
    const uint32_t start = (IsSmall(stream) ? mini : sectors).Store(stream.bytes);
    Append(members, DirectoryEntry(stream.name, STREAM_ENTRY, links, start, stream.bytes.size()));
  }
  // The root entry's own data is the mini-stream, so this has to wait until the loop has stored
  // every small stream.
  Bytes directory = DirectoryEntry("Root Entry", ROOT_ENTRY, {.child = 1}, sectors.Store(mini.contents),
                                   mini.contents.size());
  Append(directory, members);

  const uint32_t directoryStart = sectors.Store(directory);
  Bytes file = Header(fatSectors, directoryStart, sectors.Store(mini.table), BlocksFor(mini.table.size()));
  // Last of the sectors to be filled, because each Store above still changed the table. The FAT
  // sectors themselves were taken at the beginning.
  for (size_t i = 0; i < fatSectors.size(); ++i) sectors.Fill(fatSectors[i], sectors.table, i);
  Append(file, sectors.contents);
  return file;
}

}  // namespace kavalon
