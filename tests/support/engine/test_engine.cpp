/*
 * Gives tests an engine whose files, memory, output and answers are held in objects that a test
 * can set and read. Load writes the data file into the in-memory files and reads the tables back
 * from there. During a scan the engine calls the overrides, which note signature hits and
 * questions and take answers from the queue.
 */
#include "tests/support/engine/test_engine.h"

#include <stdexcept>
#include <utility>

#include "engine/scan/file_scan.h"

namespace kavalon {

std::optional<Bytes> TestMemory::HostAllocate(uint32_t size) {
  if (size > largestBlock) return std::nullopt;
  return Bytes(size);
}

void RecordedOutput::ReportPrintfWithPath(std::string_view path, std::string_view line) {
  // The exchange returns the flag's old value, so the path is reported only while the flag is
  // still clear.
  if (!std::exchange(scan_.pathLineWritten, true)) ReportPrintf(path);
  ReportPrintf(line);
}

TestEngine::TestEngine(const HostProfile& hostProfile) : profile(hostProfile) {}

void TestEngine::Load(const VirusDefinitions& definitions) {
  files.Put(DATA_FILE_PATH, WriteVirusData(definitions));
  data.control.memoryOnlyLoad = false;
  if (const auto failure = data.LoadVirusData()) throw std::runtime_error(std::string(*failure));
}

bool TestEngine::ReportVirusFound(std::string_view path, uint16_t virusNumber) {
  hits.push_back(virusNumber);
  // With another profile the hit is only noted, and true is returned without further treatment.
  return profile.namedCureRun != NamedCureRun::EVERY_ROW ||
         kavalon::ReportVirusFound(engine, path, virusNumber);
}

bool TestEngine::ConfirmNamedCure(std::string_view virusName) {
  return AskVaccinate(scan.scanFileName, AnnounceInfection(engine, scan.scanFileName, virusName));
}

bool TestEngine::HandleOverwrittenFile(std::string_view path) {
  if (!removesOverwrittenFiles) return false;
  files.Remove(path);
  return scan.fileDeleted = true;
}

bool TestEngine::AskVaccinate(std::string_view /*path*/, std::string_view /*finding*/) {
  asked.push_back(scan.currentVirusName);
  if (answers.empty()) return settings.cureViruses;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace kavalon
