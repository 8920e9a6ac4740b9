// An engine with a host that lives in memory:
//
//   TestEngine host;
//   host.Load(ShippedDefinitions());
//   host.files.Put("C:\\GAME.COM", CurableSpecimen(SampleProgram(ProgramKind::COM)));
//   ScanFileForViruses(host.engine, "C:\\GAME.COM");
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/cures/file_change.h"
#include "engine/engine.h"
#include "engine/profiles.h"
#include "tests/support/engine/memory_files.h"
#include "tests/support/engine/virus_sources.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {

class TestMemory : public MemoryOperations {
 public:
  uint32_t largestBlock = UINT32_MAX;  // also given as the free far memory
  Bytes realMemory;                    // none, until a test sizes it
  std::optional<uint16_t> firstBlock;

  std::optional<Bytes> HostAllocate(uint32_t size) override;
  uint32_t HostFreeFarMemory() override { return largestBlock; }
  RealMemory HostRealMemory() override { return RealMemory(realMemory); }
  std::optional<uint16_t> FirstMemoryBlock() override { return firstBlock; }
};

class RecordedOutput : public OutputOperations {
 public:
  explicit RecordedOutput(ScanState& scan) : scan_(scan) {}

  std::string window;
  std::vector<std::string> report;
  std::vector<std::string> headings;
  std::vector<std::string> messageBoxes;

  void WindowPrintf(std::string_view text, TextStyle /*style*/) override { window += text; }
  void WindowPrintPath(std::string_view path) override { window += path; }
  void ShowScanHeading(int /*row*/, std::string_view text) override { headings.emplace_back(text); }
  void TextMessageBox(std::string_view text) override { messageBoxes.emplace_back(text); }
  void ReportPrintf(std::string_view line) override { report.emplace_back(line); }
  void ReportPrintfWithPath(std::string_view path, std::string_view line) override;

 private:
  ScanState& scan_;
};

// With the DOS scanner's profile it treats a signature hit as that scanner does; with the others it only
// notes the hit. A dropper is deleted.
class TestEngine : public FindingOperations {
 public:
  static constexpr std::string_view DATA_FILE_PATH = "C:\\KAVALON\\KAVALON.CTL";

  explicit TestEngine(const HostProfile& hostProfile = DOS_SCANNER_PROFILE);

  // Writes the data file and loads the file tables, or throws. Once for each TestEngine.
  void Load(const VirusDefinitions& definitions);
  void Load(std::string_view source) { Load(DefinitionsFrom(source)); }

  // The answers to the next questions; after them, EngineSettings::cureViruses.
  std::deque<bool> answers;
  bool removesOverwrittenFiles = true;
  // The name of the virus in each question, and the number in each signature hit.
  std::vector<std::string> asked;
  std::vector<uint16_t> hits;

  HostProfile profile;
  EngineSettings settings;
  MemoryFiles files;
  TestMemory memory;
  VirusData data{profile, files, memory, DATA_FILE_PATH};
  ScanState scan;
  TraceState trace;
  MacroState macro;
  RecordedOutput output{scan};
  OrderedOutput orderedOutput{output, scan.passesChange};
  Engine engine{profile, settings, files, memory, *this, data, scan, trace, macro, orderedOutput};

  bool ReportVirusFound(std::string_view path, uint16_t virusNumber) override;
  bool ConfirmNamedCure(std::string_view virusName) override;
  bool HandleOverwrittenFile(std::string_view path) override;
  bool AskVaccinate(std::string_view path, std::string_view finding) override;
};

}  // namespace kavalon
