#include "engine/memory/memory_scan.h"

#include <optional>
#include <set>
#include <utility>

#include "engine/memory/deactivation.h"
#include "engine/memory/memory_blocks.h"

namespace kavalon {
namespace {

constexpr uint8_t SIGNATURE_MASK = 0xA5;
constexpr int NATAS_SEGMENTS = 4;

// Masked, the signatures are not taken for the viruses themselves by whatever searches our memory next.
void ToggleMemorySignatureMask(MemoryVirusTables& tables) {
  const auto toggle = [](ByteSpan signature) {
    for (uint8_t& byte : signature) byte ^= SIGNATURE_MASK;
  };
  for (MemoryVirusRecord& record : tables.viruses) toggle(record.signature);
  for (MemoryPatternRecord& record : tables.patterns) toggle(record.signature);
  tables.memorySignaturesMasked = !tables.memorySignaturesMasked;
}

// A virus that gives its memory back uncovers the place of the next, so each find starts the walk anew.
// Spoiling leaves a short signature as it was; no copy is therefore handled twice.
void ScanResidentViruses(RealMemory memory, const std::vector<MemoryVirusRecord>& records,
                         const MemoryVirusCallback& reportMemoryVirus) {
  std::set<std::pair<size_t, uint16_t>> handled;
  for (size_t index = 0; index < records.size();) {
    const MemoryVirusRecord& record = records[index];
    const uint16_t segment = ResidentVirusSegment(record, memory.PeekRealWord(BIOS_MEMORY_SIZE));
    if (handled.contains({index, segment}) || !DeactivateResidentVirus(memory, record, segment)) {
      ++index;
      continue;
    }
    handled.emplace(index, segment);
    reportMemoryVirus(record.name);
    index = 0;
  }
}

std::optional<uint16_t> FindPatternVirus(MemoryOperations& operations, const MemoryPatternRecord& record) {
  const RealMemory memory = operations.HostRealMemory();
  const auto holdsVirus = [&](uint16_t segment) { return MatchMemoryPattern(memory, record, segment); };
  switch (record.searchKind) {
    case SEARCH_MEMORY_BLOCKS:
      for (const uint16_t block : MemoryBlocksAfterFirst(operations)) {
        if (holdsVirus(block)) return block;
      }
      return std::nullopt;
    case SEARCH_BEYOND_LAST_BLOCK: {
      const std::optional<uint16_t> segment = BeyondLastMemoryBlock(operations);
      return segment && holdsVirus(*segment) ? segment : std::nullopt;
    }
    case SEARCH_EVERY_PARAGRAPH:
      // Our own tables are not in this memory, so there is nothing to leave out.
      for (uint16_t segment = 0; segment <= LAST_SEARCHED_PARAGRAPH; ++segment) {
        if (holdsVirus(segment)) return segment;
      }
      return std::nullopt;
    default: return holdsVirus(0) ? std::optional<uint16_t>(0) : std::nullopt;
  }
}

bool SearchPatternVirus(MemoryOperations& memory, MemoryPatternRecord record) {
  if (record.searchKind == SEARCH_EVERY_PARAGRAPH) record.paragraphs = 0;
  const std::optional<uint16_t> segment = FindPatternVirus(memory, record);
  if (segment) DeactivatePatternVirus(memory.HostRealMemory(), record, *segment);
  return segment.has_value();
}

}  // namespace

void ScanMemoryForViruses(Engine& engine, const MemoryVirusCallback& reportMemoryVirus) {
  MemoryVirusTables& tables = engine.data.MemoryTables();
  if (tables.memorySignaturesMasked) ToggleMemorySignatureMask(tables);
  ScanResidentViruses(engine.memory.HostRealMemory(), tables.viruses, reportMemoryVirus);
  for (const MemoryPatternRecord& record : tables.patterns) {
    if (SearchPatternVirus(engine.memory, record)) reportMemoryVirus(record.name);
  }
  ToggleMemorySignatureMask(tables);
}

bool DeactivateNatasInMemory(MemoryOperations& memory) {
  const std::optional<uint16_t> beyond = BeyondLastMemoryBlock(memory);
  for (int i = 0; beyond && i < NATAS_SEGMENTS; ++i) {
    if (DeactivateNatasAt(memory.HostRealMemory(), *beyond + i, sizeof(uint16_t))) return true;
  }
  return false;
}

}  // namespace kavalon
