// Any program under the signatures and every named row, in each host, with curing off and on.
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/watched_engine.h"
#include "tests/support/engine/named_specimens.h"

namespace kavalon::fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  // Each seed is laid out in the order TryInput reads it: three zero bytes for the host profile
  // and the planned failure, the slack's length, the slack, then the file.
  const auto add = [&](ByteView file, ByteView slack = {}) {
    seeds.push_back(Joined({Bytes(3), WordOf(slack.size()), slack, file}));
  };
  for (const NamedSpecimen& specimen : NamedSpecimens()) add(specimen.infected, specimen.slack);
  add(AntiVirusTestFile());
  for (const ProgramKind kind : {ProgramKind::COM, ProgramKind::EXE}) {
    const Bytes program = SampleProgram(kind, 300);
    // Infected twice over, so that a scan has a second cure to make after the first.
    add(CurableSpecimen(CurableSpecimen(program)));
    add(IncurableSpecimen(program));
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  constexpr std::string_view PATH = "C:\\GAME.COM";

  Input input(bytes);
  WatchedEngine host(input.OneOf(HOST_PROFILES));
  host.LoadShippedDataFile();
  // Planned only once the data file is loaded, so the failure falls on the scan and cure.
  PlanFailure(host.files, input);
  const ByteView slack = input.Take(input.Word());
  host.files.Put(PATH, input.Take()).slack = slack.ToBytes();
  host.ScanAndCure(PATH);
}

}  // namespace kavalon::fuzz
