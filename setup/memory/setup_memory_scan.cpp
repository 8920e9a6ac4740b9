/*
 * Searches memory for viruses in three stages and disables what it finds: Natas first, then the
 * table of resident viruses, then the table of patterns. The second stage goes back to its first
 * record after each find, while the other two make a single pass. Finds go to the report callback,
 * and only the second stage can set oneHalfInMemory.
 */
#include "setup/memory/setup_memory_scan.h"

#include <set>

#include "base/text.h"
#include "engine/memory/deactivation.h"
#include "engine/memory/memory_blocks.h"

namespace kavalon::setup {
namespace {

constexpr uint16_t HIGHEST_MEMORY_KILOBYTES = 640;
constexpr uint16_t LOWEST_MEMORY_KILOBYTES = 608;
constexpr uint16_t VIDEO_SEGMENT = 0xA000;
constexpr size_t NATAS_SPOILED_BYTES = 1;

using Segments = std::vector<uint16_t>;

bool SetupDeactivateNatas(MemoryOperations& memory) {
  const RealMemory realModeWindow = memory.HostRealMemory();
  // When no last block is found, the start is VIDEO_SEGMENT itself and the loop does not run.
  for (uint16_t segment = BeyondLastMemoryBlock(memory).value_or(VIDEO_SEGMENT); segment < VIDEO_SEGMENT;
       ++segment) {
    if (DeactivateNatasAt(realModeWindow, segment, NATAS_SPOILED_BYTES)) return true;
  }
  return false;
}

// Spoiling leaves a short signature as it was, so the copies that have been disabled are remembered.
bool SetupDeactivateResidentVirus(RealMemory memory, const MemoryVirusRecord& record,
                                  std::set<uint16_t>& disabled) {
  const size_t disabledBefore = disabled.size();
  // The walk goes on after a hit, so one call can disable several copies. From 640 down to 608 it
  // tries 33 sizes, both ends included.
  for (uint16_t kilobytes = HIGHEST_MEMORY_KILOBYTES; kilobytes >= LOWEST_MEMORY_KILOBYTES; --kilobytes) {
    const uint16_t segment = ResidentVirusSegment(record, kilobytes);
    if (!disabled.contains(segment) && DeactivateResidentVirus(memory, record, segment)) {
      disabled.insert(segment);
    }
  }
  return disabled.size() > disabledBefore;
}

void AddSegmentsBeyondLastBlock(MemoryOperations& memory, Segments& segments) {
  const std::optional<uint16_t> beyond = BeyondLastMemoryBlock(memory);
  if (!beyond) return;
  segments.push_back(*beyond);
  // If beyond is 0x9FFD, the order is 0x9FFD, 0xA000, 0x9FFF, 0x9FFE; the strict comparison keeps
  // 0x9FFD from being added twice.
  for (uint16_t segment = VIDEO_SEGMENT; segment > *beyond; --segment) segments.push_back(segment);
}

// In the order in which they are tried.
Segments CandidateSegments(MemoryOperations& memory, const MemoryPatternRecord& record) {
  Segments segments;
  // The cases fall through on purpose: the block search also covers what lies beyond the last
  // block, and the paragraph search ends with segment 0, which is the only candidate for any other
  // kind.
  switch (record.searchKind) {
    case SEARCH_MEMORY_BLOCKS: segments = MemoryBlocksAfterFirst(memory); [[fallthrough]];
    case SEARCH_BEYOND_LAST_BLOCK: AddSegmentsBeyondLastBlock(memory, segments); break;
    case SEARCH_EVERY_PARAGRAPH:
      for (uint16_t segment = record.paragraphs; segment <= LAST_SEARCHED_PARAGRAPH; ++segment) {
        segments.push_back(segment);
      }
      [[fallthrough]];
    default: segments.push_back(0);
  }
  return segments;
}

bool SetupSearchPatternVirus(MemoryOperations& memory, MemoryPatternRecord record) {
  // This must come before paragraphs is cleared, as it reads the start of the search from there.
  // The record is a copy, so the table keeps its value.
  const Segments candidates = CandidateSegments(memory, record);
  // For this kind the field is where the search begins, and not a distance from each segment.
  if (record.searchKind == SEARCH_EVERY_PARAGRAPH) record.paragraphs = 0;
  const RealMemory realModeWindow = memory.HostRealMemory();
  for (const uint16_t segment : candidates) {
    if (!MatchMemoryPattern(realModeWindow, record, segment)) continue;
    DeactivatePatternVirus(realModeWindow, record, segment);
    return true;
  }
  return false;
}

}  // namespace

MemoryFindings SetupMemoryScan(MemoryOperations& memory, const MemoryVirusTables& tables,
                               const MemoryVirusCallback& report) {
  MemoryFindings findings;
  if (SetupDeactivateNatas(memory)) report("4744");

  // Disabling one virus can uncover another, so each find starts the walk anew.
  std::vector<std::set<uint16_t>> disabled(tables.viruses.size());
  for (size_t index = 0; index < tables.viruses.size();) {
    const MemoryVirusRecord& record = tables.viruses[index];
    const bool found = SetupDeactivateResidentVirus(memory.HostRealMemory(), record, disabled[index]);
    // A find at index 2 goes back to 0. On the return to 2 the remembered segment is skipped, so
    // the index moves on to 3 unless another copy turns up. Without the sets, a signature that
    // survives would be found again without end.
    index = found ? 0 : index + 1;
    if (!found) continue;
    if (ContainsIgnoringCase(record.name, "One-Half")) findings.oneHalfInMemory = true;
    report(record.name);
  }

  for (const MemoryPatternRecord& record : tables.patterns) {
    if (SetupSearchPatternVirus(memory, record)) report(record.name);
  }
  return findings;
}

}  // namespace kavalon::setup
