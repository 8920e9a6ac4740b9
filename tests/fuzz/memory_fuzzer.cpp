// Any memory dump under Tarnby's scan and setup's, with the shipped records and one more of each kind.
#include "engine/memory/deactivation.h"
#include "setup/memory/setup_memory_scan.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/machines.h"
#include "tools/specimens/memory_specimens.h"

namespace kavalon::fuzz {

// The parts are joined in the order in which TryInput reads them: the flag, the virus row, the
// pattern row, the size in sectors and the changed sectors.
std::vector<Bytes> Seeds() {
  const MemoryVirusTables shipped = ShippedDefinitions().memory;
  MemoryVirusRecord virus = shipped.viruses.front();
  // One patch of each of three kinds, put on a shipped record whose other fields stay valid.
  virus.patches = {{PATCH_JUMP_TO_SAVED, 0x20, 0x40},
                   {PATCH_JUMP_TO_INTERRUPT, 0x21, 0x50},
                   {PATCH_INTERRUPT_HANDLER, 0x20, 0x13}};
  MemoryPatternRecord pattern = shipped.patterns.front();
  std::vector<Bytes> seeds;
  for (const MemorySpecimen specimen :
       {MemorySpecimen::RESIDENT, MemorySpecimen::ONE_HALF, MemorySpecimen::HIDDEN}) {
    const Bytes dump = InfectedMemoryDump(specimen);
    // Counts in the record's own field, so that each seed's row carries the search kind of its
    // round.
    for (pattern.searchKind = SEARCH_SEGMENT_ZERO; pattern.searchKind <= SEARCH_EVERY_PARAGRAPH;
         ++pattern.searchKind) {
      for (const bool isSetup : {false, true}) {
        // The known image is all zeros, as in TryInput, so only sectors with some other byte are
        // stored.
        seeds.push_back(
            Joined({Bytes{isSetup}, RowOf(virus), RowOf(pattern), WordOf(dump.size() / SECTOR_SIZE),
                    ChangedSectors(dump, Bytes(dump.size()))}));
      }
    }
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  // Beyond what a segment and an offset can reach.
  constexpr size_t MOST_SECTORS = 2200;
  static const MemoryVirusTables shipped = ShippedDefinitions().memory;

  Input input(bytes);
  const bool isSetup = input.Flag();
  MemoryVirusTables tables = {.viruses = shipped.viruses};
  // Row takes its bytes even when it refuses them, so the fields after it keep their places. The
  // input's virus goes ahead of the shipped ones, while its pattern is the only one in the tables.
  if (const auto virus = input.Row<MemoryVirusRecord>())
    tables.viruses.insert(tables.viruses.begin(), *virus);
  if (const auto pattern = input.Row<MemoryPatternRecord>()) tables.patterns = {*pattern};

  // The remainder is taken first, so sizes run from 0 to 2199 sectors, and a word of 2201 gives
  // one.
  const size_t size = input.Word() % MOST_SECTORS * SECTOR_SIZE;
  DumpedMemory memory({}, size, TakeChangedSectors(input, size));

  bool found = false;
  if (isSetup) {
    setup::SetupMemoryScan(memory, tables, [&](std::string_view) { found = true; });
  } else {
    TestEngine host;
    host.data.MemoryTables() = tables;
    found = ScanMemoryAsTarnby(host, memory);
  }
  // Says nothing of a scan that did find a virus, which may change memory or leave it alone.
  Require(found || memory.IsUntouched(), "a scan that finds nothing changes no byte");
}

}  // namespace kavalon::fuzz
