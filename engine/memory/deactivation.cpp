/*
 * Recognises a resident virus by its signature at one segment and disables it by writing jumps
 * into real-mode memory. The functions for record-driven viruses share ApplyPatch, which turns a
 * patch into a five-byte far jump. Each Deactivate function also spoils the signature, by zeroing
 * bytes or by writing a jump over them. DeactivateResidentVirus and DeactivateNatasAt test the
 * signature themselves before they write. DeactivatePatternVirus does not, so MatchMemoryPattern
 * must first have succeeded for the same record and segment.
 */
#include "engine/memory/deactivation.h"

#include <string_view>

#include "engine/scan/opcodes.h"

namespace kavalon {
namespace {

constexpr size_t FAR_JUMP_SIZE = 5;
// Within a signature, the bytes that are zeroed so that the same copy is not found again.
constexpr int SPOILED_OFFSET = 6;
// Bytes 6 to 10 of a pattern are zeroed.
constexpr size_t SPOILED_PATTERN_BYTES = 5;

constexpr uint8_t NATAS_SIGNATURE[] = {0xFA, 0x2E, 0x8C, 0x16, 0xD5, 0x12, 0x2E, 0x89, 0x26,
                                       0xD7, 0x12, 0x0E, 0x17, 0xBC, 0xD9, 0x13, 0xFB};
constexpr uint16_t NATAS_SIGNATURE_OFFSET = 0x573;

// Natas hooks an interrupt by its vector, or by a jump spliced into the handler, whose bytes it then keeps.
struct NatasHook {
  uint16_t savedPointer;
  uint16_t target;
  // Start of a run of FAR_JUMP_SIZE bytes: 0x13D9 covers up to 0x13DD, and the second hook's run
  // follows at 0x13DE.
  uint16_t savedBytes;
};
// The second target equals NATAS_SIGNATURE_OFFSET, so a jump written there replaces the first five
// bytes of the signature.
constexpr NatasHook NATAS_HOOKS[] = {{0x13EF, 0x0472, 0x13D9}, {0x13FB, 0x0573, 0x13DE}};

void WriteFarJump(RealMemory memory, FarPointer at, FarPointer destination) {
  memory.PokeRealByte(at, opcode::JMP_FAR);
  memory.PokeRealWord(at + 1, destination.offset);
  memory.PokeRealWord(at + 3, destination.segment);
}

void ApplyPatch(RealMemory memory, const MemoryPatch& patch, uint16_t segment) {
  const auto handlerOf = [&](uint16_t interrupt) {
    return memory.PeekFarPointer(InterruptVector(interrupt));
  };
  // Read before anything is written, so a jump that covers offset a still goes to the old address.
  // For PATCH_JUMP_TO_INTERRUPT a is an interrupt number, and this value is not used.
  const FarPointer saved = memory.PeekFarPointer({segment, patch.a});
  switch (patch.kind) {
    case PATCH_JUMP_TO_SAVED: WriteFarJump(memory, {segment, patch.b}, saved); break;
    case PATCH_JUMP_TO_INTERRUPT: WriteFarJump(memory, {segment, patch.b}, handlerOf(patch.a)); break;
    // Overwrites the code that the vector points to and leaves the vector itself as it is.
    case PATCH_INTERRUPT_HANDLER: WriteFarJump(memory, handlerOf(patch.b), saved); break;
    default: break;
  }
}

bool Holds(RealMemory memory, FarPointer at, ByteView signature) {
  return memory.At(at, signature.size()) == signature;
}

// A few viruses have fewer constant bytes than a record has room for.
size_t PatternLength(std::string_view name) {
  if (name == "ScreamingFist" || name == "ScreamingFist711" || name == "ScreamingFist709") return 6;
  return name == "Inferno" ? 9 : MEMORY_PATTERN_SIZE;
}

FarPointer PatternAddress(const MemoryPatternRecord& record, uint16_t segment) {
  // The sum is cut to 16 bits: segment 0xFFF0 plus 0x20 paragraphs gives 0x0010.
  return {static_cast<uint16_t>(segment + record.paragraphs), record.signatureOffset};
}

}  // namespace

uint16_t ResidentVirusSegment(const MemoryVirusRecord& record, uint16_t memoryKilobytes) {
  if (record.placement == PLACEMENT_FIXED_SEGMENT) return record.segment;
  // With 639 KB and a record of 0 paragraphs the result is 639 * 64 = 0x9FC0.
  return memoryKilobytes * PARAGRAPHS_PER_KILOBYTE + record.paragraphs;
}

bool DeactivateResidentVirus(RealMemory memory, const MemoryVirusRecord& record, uint16_t segment) {
  const FarPointer signature = {segment, record.signatureOffset};
  if (!Holds(memory, signature, record.signature)) return false;
  for (const MemoryPatch& patch : record.patches) ApplyPatch(memory, patch, segment);
  memory.PokeRealWord(signature + SPOILED_OFFSET, 0);
  // Callers that compute the segment from this word get a higher one afterwards: 638 KB and a
  // record of 2 KB give 640.
  memory.PokeRealWord(BIOS_MEMORY_SIZE, memory.PeekRealWord(BIOS_MEMORY_SIZE) + record.kilobytes);
  return true;
}

bool MatchMemoryPattern(RealMemory memory, const MemoryPatternRecord& record, uint16_t segment) {
  const FarPointer at = PatternAddress(record, segment);
  // Searches try tens of thousands of segments, nearly all of which differ in the first byte.
  return memory.PeekRealByte(at) == record.signature[0] &&
         Holds(memory, at, ByteView(record.signature).Sub(0, PatternLength(record.name)));
}

void DeactivatePatternVirus(RealMemory memory, const MemoryPatternRecord& record, uint16_t segment) {
  const FarPointer signature = PatternAddress(record, segment);
  for (const MemoryPatchPair& pair : record.patches) {
    // The offsets count from the segment with the record's paragraphs already added, not from the
    // one passed in.
    ApplyPatch(memory, {PATCH_JUMP_TO_SAVED, pair.source, pair.target}, signature.segment);
  }
  memory.At(signature + SPOILED_OFFSET, SPOILED_PATTERN_BYTES).Fill(0);
}

bool DeactivateNatasAt(RealMemory memory, uint16_t segment, size_t spoiledBytes) {
  const FarPointer signature = {segment, NATAS_SIGNATURE_OFFSET};
  if (!Holds(memory, signature, NATAS_SIGNATURE)) return false;
  for (const NatasHook& hook : NATAS_HOOKS) {
    const FarPointer handler = memory.PeekFarPointer({segment, hook.savedPointer});
    const auto savedBytes = memory.At({segment, hook.savedBytes}, FAR_JUMP_SIZE).Array<FAR_JUMP_SIZE>(0);
    // All zeros mean that no handler bytes were kept: the hook went through the vector, so the
    // virus's entry is made to jump to the old handler.
    if (savedBytes == decltype(savedBytes){}) {
      WriteFarJump(memory, {segment, hook.target}, handler);
    } else {
      // The handler itself was spliced, so its first five bytes are put back. No jump is written
      // for this hook, hence the zeroing of the signature.
      memory.At(handler, FAR_JUMP_SIZE).Put(0, savedBytes);
      memory.At(signature, spoiledBytes).Fill(0);
    }
  }
  return true;
}

}  // namespace kavalon
