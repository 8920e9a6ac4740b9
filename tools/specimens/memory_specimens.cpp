/*
 * Builds real-mode memory that holds an inert specimen. The dump gets its BIOS memory size first,
 * then the specimen, which may lower that size, and last the block headers, the second of which
 * reads the size back. That word is how a later step learns what an earlier one took.
 */
#include "tools/specimens/memory_specimens.h"

#include <string_view>

namespace kavalon {
namespace {

constexpr uint16_t CONVENTIONAL_KILOBYTES = 640;
constexpr uint16_t HIDDEN_SEGMENT = 0x9000;
constexpr uint16_t SAVED_HANDLER_OFFSET = 0x20;
constexpr uint16_t HANDLER_OFFSET = 0x40;
constexpr FarPointer BIOS_DISK_HANDLER = {0xF000, 0xEC59};
constexpr uint8_t RETURN_FROM_INTERRUPT = 0xCF;

// In the order of MemorySpecimen, whose value is the index. A text has 32 bytes at most, since the
// saved address follows at 20h.
constexpr std::string_view SIGNATURES[] = {"KVL:Test.Resident", "KVL:Test.One-Half", "KVL:Hidden"};

// From 640 KB it stores 639 and returns segment 9FC0h, where the taken kilobyte begins.
uint16_t TakeTopKilobyte(RealMemory memory) {
  const uint16_t kilobytes = memory.PeekRealWord(BIOS_MEMORY_SIZE) - 1;
  memory.PokeRealWord(BIOS_MEMORY_SIZE, kilobytes);
  return kilobytes * PARAGRAPHS_PER_KILOBYTE;
}

void PutBlockHeader(RealMemory memory, uint16_t segment, uint8_t kind, uint16_t owner, uint16_t nextSegment) {
  memory.PokeRealByte({segment, block_header::KIND}, kind);
  memory.PokeRealWord({segment, block_header::OWNER}, owner);
  // The header fills one paragraph itself: from 0200h to 0800h the block counts 5FFh.
  memory.PokeRealWord({segment, block_header::PARAGRAPHS}, nextSegment - segment - 1);
}

}  // namespace

FarPointer PlantInMemory(RealMemory memory, MemorySpecimen specimen) {
  const uint16_t segment = specimen == MemorySpecimen::HIDDEN ? HIDDEN_SEGMENT : TakeTopKilobyte(memory);
  const ByteSpan body = memory.At({segment, 0}, HANDLER_OFFSET + 1);
  body.Put(0, AsBytes(SIGNATURES[static_cast<size_t>(specimen)]));
  body.SetU16(SAVED_HANDLER_OFFSET, BIOS_DISK_HANDLER.offset);
  body.SetU16(SAVED_HANDLER_OFFSET + 2, BIOS_DISK_HANDLER.segment);
  body.SetU8(HANDLER_OFFSET, RETURN_FROM_INTERRUPT);
  return {segment, HANDLER_OFFSET};
}

Bytes InfectedMemoryDump(MemorySpecimen specimen) {
  constexpr uint16_t DOS_BLOCK = 0x0200;
  constexpr uint16_t FREE_BLOCK = 0x0800;
  constexpr uint16_t OWNED_BY_DOS = 8;
  Bytes dump(CONVENTIONAL_KILOBYTES * 1024);
  const RealMemory memory(dump);
  memory.PokeRealWord(BIOS_MEMORY_SIZE, CONVENTIONAL_KILOBYTES);
  PlantInMemory(memory, specimen);
  PutBlockHeader(memory, DOS_BLOCK, block_header::MORE_FOLLOW, OWNED_BY_DOS, FREE_BLOCK);
  // Ends at 9FC0h, below a taken kilobyte, but at A000h for HIDDEN, whose segment 9000h so lies
  // inside this free block.
  PutBlockHeader(memory, FREE_BLOCK, block_header::LAST, 0,
                 memory.PeekRealWord(BIOS_MEMORY_SIZE) * PARAGRAPHS_PER_KILOBYTE);
  return dump;
}

}  // namespace kavalon
