// Any file under any cure record, and so under every cure id in every role, wherever the signature hit.
#include "engine/cures/cure_by_record.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/watched_engine.h"
#include "tests/support/cures/cure_specimens.h"

namespace kavalon::fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const CureSpecimen& specimen : CureSpecimens()) {
    Bytes scene(3);
    AppendU32(scene, specimen.hitPosition);
    seeds.push_back(Joined({scene, RowOf(specimen.record), WordOf(0), specimen.infected}));
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  constexpr std::string_view PATH = "C:\\GAME.COM";
  constexpr size_t GAP_UNIT = 2;

  Input input(bytes);
  TestEngine host(input.OneOf(HOST_PROFILES));
  PlanFailure(host.files, input);
  host.scan.hitPosition = input.Take(4).U32(0);
  const std::optional<CureRecord> record = input.Row<CureRecord>();
  if (!record) return;

  // A gap behind the header lets a short input reach the lengths at which 16 bits overflow.
  const Bytes gap(input.Word() * GAP_UNIT);
  const ByteView header = input.Take(ExeHeader::SIZE);
  const Bytes file = Joined({header, gap, input.Take()});
  host.files.Put(PATH, file);
  host.files.Put("C:\\GAME.EXE", header);  // what a companion virus stands in front of

  RequireSoundCure(host.files, PATH, file, CureFileByRecord(host.engine, PATH, *record));
  Require(host.files.OpenCount() == 0, "a cure leaves no file open");
}

}  // namespace kavalon::fuzz
