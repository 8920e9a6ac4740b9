// Any compound file under the macro check, in each host and with each of its settings.
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/watched_engine.h"
#include "tools/specimens/compound_files.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon::fuzz {

std::vector<Bytes> Seeds() {
  const Bytes scenes[] = {{0, 0, 0, 0, 1, 1, 1, 0}, {0, 0, 0, 1, 0, 0, 0, 0}};
  const std::vector<SampleMacro> suspicious = {{"TestPayload", "REM"}, {"Letter", "REM mine"}};
  std::vector<Bytes> files = {MacroSpecimen()};
  // One toolbar whose one button has a text.
  const Bytes toolbars =
      Joined({Bytes{6, 2, 0, 12, 0, 0, 0, 1, 0, 0xFF, 0xFF, 1, 0}, Bytes(12, 64), Bytes{1, 'B'}});
  files.push_back(CompoundFileOf({{"WordDocument", TemplateStream(SpecimenMacros(), 0, toolbars)}}));
  // A stream of the second length is too long for the mini stream.
  for (const size_t length : {0, 4200}) {
    for (const std::vector<SampleMacro>& macros : {SpecimenMacros(), suspicious})
      files.push_back(
          CompoundFileOf({{"Other", Bytes(70)}, {"WordDocument", TemplateStream(macros, length)}}, 1));
  }
  std::vector<Bytes> seeds;
  for (const Bytes& file : files) {
    for (const Bytes& scene : scenes) seeds.push_back(Joined({scene, file}));
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  Input input(bytes);
  WatchedEngine host(input.OneOf(HOST_PROFILES));
  host.LoadShippedDataFile();
  PlanFailure(host.files, input);
  host.settings = {.fixDocuments = input.Flag(),
                   .suspiciousMacroCheck = input.Flag(),
                   .displaySuspiciousMacros = input.Flag(),
                   .suspiciousMacroCure = input.Flag()};
  const std::string_view path = input.Flag() ? "C:\\NORMAL.DOT" : "C:\\LETTER.DOC";
  host.files.Put(path, input.Take());
  host.ScanAndCure(path);
}

}  // namespace kavalon::fuzz
