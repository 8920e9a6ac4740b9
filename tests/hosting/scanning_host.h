// The engine over a machine's Dos as the DOS scanner has it, curing without a question, with its report
// kept in memory. The virus data is read from memory. What the test does while the question would wait, it
// does in `meanwhile`, once.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/cures/cure_by_record.h"
#include "engine/scan/file_scan.h"
#include "hosting/dos_file_operations.h"
#include "tests/support/cures/cure_specimens.h"
#include "tests/support/engine/test_engine.h"

namespace kavalon {

class ScanningHost : public FindingOperations {
 public:
  explicit ScanningHost(Dos& dos) : files_(dos) { data_.Load(ShippedDefinitions()); }
  ScanningHost(const ScanningHost&) = delete;
  ScanningHost& operator=(const ScanningHost&) = delete;

  // Whether the scan says that it cured the file.
  bool Scan(const std::string& path) {
    ScanFileForViruses(engine_, path);
    return data_.scan.fileCured;
  }
  // The specimen's cure alone, as its signature's hit would call it.
  bool CureBy(const std::string& path, const CureSpecimen& specimen) {
    data_.scan.hitPosition = specimen.hitPosition;
    return CureFileByRecord(engine_, path, specimen.record);
  }
  const std::vector<std::string>& Report() const { return data_.output.report; }

  std::function<void()> meanwhile;

  bool ReportVirusFound(std::string_view path, uint16_t virusNumber) override {
    return kavalon::ReportVirusFound(engine_, path, virusNumber);
  }
  bool ConfirmNamedCure(std::string_view virusName) override {
    AnnounceInfection(engine_, data_.scan.scanFileName, virusName);
    return true;
  }
  bool HandleOverwrittenFile(std::string_view /*path*/) override { return false; }
  bool AskVaccinate(std::string_view /*path*/, std::string_view /*finding*/) override {
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return true;
  }

 private:
  TestEngine data_;
  DosFileOperations files_;
  Engine engine_{data_.profile, data_.settings, files_,      data_.memory, *this,
                 data_.data,    data_.scan,     data_.trace, data_.macro,  data_.orderedOutput};
};

}  // namespace kavalon
