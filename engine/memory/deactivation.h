// Recognising and disabling one copy of a resident virus at a given segment. Which segments are tried is the
// business of the DOS scanner's memory scan and of setup's. Signatures must not be masked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/real_memory.h"
#include "engine/data/records.h"

namespace kavalon {

enum MemoryPatchKind : uint16_t {
  PATCH_JUMP_TO_SAVED = 1,      // at offset b, a jump to the address that the virus keeps at offset a
  PATCH_JUMP_TO_INTERRUPT = 2,  // at offset b, a jump to the handler of interrupt a
  PATCH_INTERRUPT_HANDLER = 4,  // in the handler of interrupt b, a jump to the address kept at offset a
};

// Any other kind searches as SEARCH_SEGMENT_ZERO does.
enum MemorySearchKind : uint16_t {
  SEARCH_SEGMENT_ZERO = 2,
  SEARCH_MEMORY_BLOCKS = 3,
  SEARCH_BEYOND_LAST_BLOCK = 4,
  SEARCH_EVERY_PARAGRAPH = 5,
};
constexpr uint16_t LAST_SEARCHED_PARAGRAPH = 0xFFFE;

// Where the record's virus lies on a machine whose conventional memory ends at so many KB.
uint16_t ResidentVirusSegment(const MemoryVirusRecord& record, uint16_t memoryKilobytes);

// When the signature is at the segment: applies the record's patches, of which unknown kinds are passed
// over, spoils the signature and gives the virus's memory back. False when it is not there.
bool DeactivateResidentVirus(RealMemory memory, const MemoryVirusRecord& record, uint16_t segment);

// Both add the record's paragraphs to the segment.
bool MatchMemoryPattern(RealMemory memory, const MemoryPatternRecord& record, uint16_t segment);
void DeactivatePatternVirus(RealMemory memory, const MemoryPatternRecord& record, uint16_t segment);

// The built-in test at one segment. Where no jump overwrites the signature, so many of its bytes are zeroed.
bool DeactivateNatasAt(RealMemory memory, uint16_t segment, size_t spoiledBytes);

}  // namespace kavalon
