/*
 * Sets up real-mode memory either from scratch or from a mapped dump file. Both ways end in a
 * shared pointer that knows how to release its bytes, so copies of a MainMemory share one memory
 * and View need not know its origin. FirstMemoryBlock then finds the DOS block chain from the
 * headers in that memory alone.
 */
#include "platform/bios/main_memory.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/posix/file_io.h"

namespace kavalon {
namespace {

// All that a segment and an offset can reach.
constexpr size_t ADDRESS_SPACE = FarPointer{0xFFFF, 0xFFFF}.Linear() + 1;
constexpr uint32_t SEGMENT_COUNT = 0x10000;
constexpr uint16_t CONVENTIONAL_KB = 640;
// Below it lie the vector table and the BIOS's data.
constexpr uint16_t FIRST_DOS_SEGMENT = 0x50;

constexpr int VECTOR_COUNT = 256;
constexpr FarPointer IDLE_HANDLER = {0xF000, 0xFF53};
constexpr uint8_t IRET = 0xCF;

// Holds no size, as WriteBlockChain derives it from the next entry's segment; the entries must
// therefore rise.
struct CleanBlock {
  uint16_t segment;
  uint16_t owner;
};
// DOS's own data, the command interpreter, and free memory.
constexpr CleanBlock CLEAN_BLOCKS[] = {{0x0200, 0x0008}, {0x0400, 0x0401}, {0x0600, 0}};

// Points all vectors at a single IRET, so an interrupt that nobody has taken over returns at once.
void WriteVectors(RealMemory memory) {
  memory.PokeRealByte(IDLE_HANDLER, IRET);
  for (int interrupt = 0; interrupt < VECTOR_COUNT; ++interrupt) {
    memory.PokeRealWord(InterruptVector(interrupt), IDLE_HANDLER.offset);
    memory.PokeRealWord(InterruptVector(interrupt) + 2, IDLE_HANDLER.segment);
  }
}

void WriteBlockChain(RealMemory memory) {
  for (size_t index = 0; index < std::size(CLEAN_BLOCKS); ++index) {
    const CleanBlock& block = CLEAN_BLOCKS[index];
    const bool isLast = index + 1 == std::size(CLEAN_BLOCKS);
    const uint16_t end = isLast ? CONVENTIONAL_KB * PARAGRAPHS_PER_KILOBYTE : CLEAN_BLOCKS[index + 1].segment;
    memory.PokeRealByte({block.segment, block_header::KIND},
                        isLast ? block_header::LAST : block_header::MORE_FOLLOW);
    memory.PokeRealWord({block.segment, block_header::OWNER}, block.owner);
    // The header's own paragraph is not counted: from 0200h to 0400h leaves 1FFh paragraphs.
    memory.PokeRealWord({block.segment, block_header::PARAGRAPHS}, end - block.segment - 1);
  }
}

}  // namespace

MainMemory MainMemory::Clean() {
  const auto bytes = std::make_shared<Bytes>(ADDRESS_SPACE);
  // The pointer leads to the bytes but shares ownership of the whole container, which keeps them
  // alive.
  MainMemory memory({bytes, bytes->data()}, bytes->size());
  WriteVectors(memory.View());
  memory.View().PokeRealWord(BIOS_MEMORY_SIZE, CONVENTIONAL_KB);
  WriteBlockChain(memory.View());
  return memory;
}

std::optional<MainMemory> MainMemory::OfDump(const std::filesystem::path& dump, bool readOnly) {
  const auto [file, isWritable] = OpenWritableIfAllowed(dump.c_str(), !readOnly);
  struct stat status {};
  if (!file || fstat(file.Get(), &status) != 0) return std::nullopt;
  const size_t size = std::min<size_t>(status.st_size, ADDRESS_SPACE);
  // A private mapping accepts writes even if the file does not, and keeps them from the file. An
  // empty file fails here, as mmap refuses a length of zero. The mapping outlasts the descriptor.
  void* address =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, isWritable ? MAP_SHARED : MAP_PRIVATE, file.Get(), 0);
  if (address == MAP_FAILED) return std::nullopt;
  return MainMemory({static_cast<uint8_t*>(address), [size](uint8_t* bytes) { munmap(bytes, size); }}, size);
}

std::optional<uint16_t> MainMemory::FirstMemoryBlock() const {
  const RealMemory memory = View();
  std::vector<bool> reachesLastBlock(SEGMENT_COUNT);
  std::optional<uint16_t> lowest;
  // Runs downwards because a block's successor lies above it and must be judged first. In clean
  // memory 0600h is a last block, 0400h leads to it and 0200h to that, so the answer is 0200h.
  for (uint16_t segment = SEGMENT_COUNT - 1; segment >= FIRST_DOS_SEGMENT; --segment) {
    const uint8_t mark = memory.PeekRealByte({segment, block_header::KIND});
    const uint32_t next = segment + 1U + memory.PeekRealWord({segment, block_header::PARAGRAPHS});
    if (mark == block_header::LAST) reachesLastBlock[segment] = next <= SEGMENT_COUNT;
    // A last block on its own is no chain: any paragraph of code may begin with that letter.
    if (mark != block_header::MORE_FOLLOW || next >= SEGMENT_COUNT || !reachesLastBlock[next]) continue;
    reachesLastBlock[segment] = true;
    lowest = segment;
  }
  return lowest;
}

}  // namespace kavalon
