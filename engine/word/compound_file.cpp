/*
 * Finds where the bytes of the "WordDocument" stream lie in an OLE2 file. The header leads to the
 * FAT, the FAT to the directory's sectors, and the directory to the stream's first sector and
 * size. The size then decides whether the FAT or the mini-FAT gives the stream's chain. The result
 * is a list of file positions in stream order, which damage cuts short at the first sector that
 * cannot be placed.
 */
#include "engine/word/compound_file.h"

#include <algorithm>

#include "engine/word/allocation_table.h"

namespace kavalon {
namespace {

constexpr uint8_t COMPOUND_FILE_SIGNATURE[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t SIGNATURE_READ_SIZE = 20;

constexpr int64_t FILE_SECTOR_SIZE = 512;
constexpr int64_t MINI_SECTOR_SIZE = 64;
// A shorter stream lies in the mini-stream, which is the root entry's own.
constexpr int64_t MINI_STREAM_CUT_OFF = 4096;
// Bounds a damaged count. The 106 sector numbers from offset 76 end at byte 500, inside the
// 512-byte header.
constexpr uint32_t LAST_FAT_SECTOR_INDEX = 105;

constexpr size_t HEADER_FAT_COUNT = 44;
constexpr size_t HEADER_DIRECTORY_START = 48;
constexpr size_t HEADER_MINI_FAT_START = 60;
constexpr size_t HEADER_FAT_SECTORS = 76;

constexpr size_t ENTRY_SIZE = 128;
constexpr size_t ENTRY_LEFT = 68;
constexpr size_t ENTRY_RIGHT = 72;
constexpr size_t ENTRY_CHILD = 76;
constexpr size_t ENTRY_START = 116;
constexpr size_t ENTRY_STREAM_SIZE = 120;

// The header fills the first 512 bytes, so sector 0 is at 512 and sector 2 at 1536. Widening
// before the addition keeps sector 0xFFFFFFFF from wrapping to position 0.
int64_t PositionOfSector(uint32_t sector) { return (int64_t{sector} + 1) * FILE_SECTOR_SIZE; }

// Up to the first sector that cannot be read whole.
Bytes ReadSectors(Tracer file, const SectorChain& sectors) {
  Bytes bytes;
  for (const uint32_t sector : sectors) {
    std::array<uint8_t, FILE_SECTOR_SIZE> contents;
    // Stops instead of leaving the sector out: table and directory entries are found by their
    // index, and a gap would shift all that follow.
    if (!file.ReadAll(PositionOfSector(sector), contents)) break;
    Append(bytes, contents);
  }
  return bytes;
}

AllocationTable ReadFat(Tracer file, ByteView header) {
  SectorChain sectors(std::min(header.U32(HEADER_FAT_COUNT), LAST_FAT_SECTOR_INDEX + 1));
  for (size_t i = 0; i < sectors.size(); ++i) {
    sectors[i] = header.U32(HEADER_FAT_SECTORS + i * sizeof(uint32_t));
  }
  return AllocationTable(ReadSectors(file, sectors));
}

// Names are in UTF-16.
bool NameBeginsWith(ByteView entry, std::string_view start) {
  for (size_t i = 0; i < start.size(); ++i) {
    if (entry.U16(i * sizeof(char16_t)) != start[i]) return false;
  }
  return true;
}

bool IsRootEntry(ByteView entry) { return NameBeginsWith(entry, "Ro"); }

bool IsWordDocumentEntry(ByteView entry) {
  constexpr std::string_view NAME = "WordDocument";
  // The zero after the name rules out longer names that begin the same way.
  return NameBeginsWith(entry, NAME) && entry.U16(NAME.size() * sizeof(char16_t)) == 0;
}

// The members of a storage are a tree of siblings under its child link.
std::optional<ByteView> FindWordDocumentEntry(ByteView directory) {
  // Damaged links may form a circle, so each entry is visited once at most.
  std::vector<bool> met(directory.size() / ENTRY_SIZE);
  std::vector<uint32_t> pending = {directory.U32(ENTRY_CHILD)};
  while (!pending.empty()) {
    const uint32_t index = pending.back();
    pending.pop_back();
    // Also drops the link value 0xFFFFFFFF, which stands for no entry, as it lies beyond any
    // directory.
    if (index >= met.size() || met[index]) continue;
    met[index] = true;
    const ByteView entry = directory.Sub(index * ENTRY_SIZE, ENTRY_SIZE);
    if (IsWordDocumentEntry(entry)) return entry;
    // Only sibling links are followed, never an entry's child link. This keeps the search out of
    // the storages of embedded objects.
    pending.push_back(entry.U32(ENTRY_LEFT));
    pending.push_back(entry.U32(ENTRY_RIGHT));
  }
  return std::nullopt;
}

// `locate` gives the file position of a sector, or none.
template <typename Locate>
StreamLayout LayOut(uint32_t start, uint32_t size, const AllocationTable& table, int64_t sectorSize,
                    Locate locate) {
  StreamLayout layout = {.size = size, .sectorSize = sectorSize};
  // Rounds up: 4097 bytes need (4097 + 511) / 512 = 9 sectors. FollowChain uses the count to tell
  // whether a chain is whole.
  const auto sectorCount = static_cast<size_t>((layout.size + sectorSize - 1) / sectorSize);
  for (const uint32_t sector : table.FollowChain(start, sectorCount)) {
    const std::optional<int64_t> position = locate(sector);
    if (!position) break;
    layout.sectorPositions.push_back(*position);
  }
  return layout;
}

}  // namespace

bool IsCompoundFile(Tracer file) {
  std::array<uint8_t, SIGNATURE_READ_SIZE> start;
  // A file of fewer than 20 bytes fails here, even if it begins with the signature.
  return file.ReadAll(0, start) && ByteView(start).Matches(0, COMPOUND_FILE_SIGNATURE);
}

std::optional<StreamLayout> LocateWordDocument(Tracer file) {
  std::array<uint8_t, FILE_SECTOR_SIZE> headerBytes;
  if (!file.ReadAll(0, headerBytes)) return std::nullopt;
  const ByteView header = headerBytes;
  const AllocationTable fat = ReadFat(file, header);

  const uint32_t directoryStart = header.U32(HEADER_DIRECTORY_START);
  const Bytes directory = ReadSectors(file, fat.FollowChain(directoryStart));
  const ByteView root = ByteView(directory).Sub(0, ENTRY_SIZE);
  const std::optional<ByteView> entry = IsRootEntry(root) ? FindWordDocumentEntry(directory) : std::nullopt;
  if (!entry) return std::nullopt;
  const uint32_t wordDocumentStart = entry->U32(ENTRY_START);
  const uint32_t wordDocumentSize = entry->U32(ENTRY_STREAM_SIZE);
  // A stream of exactly 4096 bytes already lies in ordinary sectors.
  if (wordDocumentSize >= MINI_STREAM_CUT_OFF) {
    return LayOut(wordDocumentStart, wordDocumentSize, fat, FILE_SECTOR_SIZE, PositionOfSector);
  }

  const uint32_t miniStreamStart = root.U32(ENTRY_START);
  const uint32_t miniStreamSize = root.U32(ENTRY_STREAM_SIZE);
  const uint32_t miniFatStart = header.U32(HEADER_MINI_FAT_START);
  // The mini-stream is itself chained through the FAT, so it must be laid out before mini-sectors
  // can be placed. Mini-sector 10 starts at byte 640 of it, which is byte 128 of its second
  // 512-byte sector.
  const StreamLayout miniStream =
      LayOut(miniStreamStart, miniStreamSize, fat, FILE_SECTOR_SIZE, PositionOfSector);
  const AllocationTable miniFat(ReadSectors(file, fat.FollowChain(miniFatStart)));
  return LayOut(wordDocumentStart, wordDocumentSize, miniFat, MINI_SECTOR_SIZE,
                [&](uint32_t sector) { return miniStream.StreamToFilePosition(sector * MINI_SECTOR_SIZE); });
}

}  // namespace kavalon
