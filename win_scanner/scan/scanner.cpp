/*
 * Holds what outlasts a single scan, such as the virus data, the control file and the report
 * writer, and lends it to a host and a walk made anew for each scan.
 */
#include "win_scanner/scan/scanner.h"

#include "engine/cures/file_change.h"
#include "engine/profiles.h"
#include "win_scanner/scan/scan_host.h"
#include "win_scanner/scan/walker.h"

namespace kavalon::mirrow {

// data_ is built from files_ and memory_, so they must stay declared before it.
Scanner::Scanner(Machine& machine, Dos& dos, const PackagePaths& paths, const ScanSettings& settings)
    : dos_(dos),
      settings_(settings),
      files_(dos),
      memory_(machine),
      data_(WINDOWS_SCANNER_PROFILE, files_, memory_, paths.Program()),
      controlFile_(dos, paths.IntegrityControlFile()),
      report_(dos, machine.TheClock(), paths, settings) {}

std::optional<std::string_view> Scanner::LoadVirusData() { return data_.LoadVirusData(); }

void Scanner::OpenIntegrityControlFile() { controlFile_.Open(); }

std::string Scanner::ReportRestoredFiles() {
  std::string lines;
  for (const UnfinishedChange& change : dos_.TakeUnfinishedChanges()) {
    const std::string line = UnfinishedChangeLine(change.path, change.isPutBack, change.isChangedSince);
    report_.WriteMessageRecord(line);
    // Line breaks go between the lines only, so one file gives a single line without a break.
    lines += (lines.empty() ? "" : "\n") + line;
  }
  return lines;
}

void Scanner::DeleteLastScanReport() { report_.DeleteLastScanReport(); }

void Scanner::Scan(std::string_view startDirectory, ScanRunState& run, ScanWindow& window) {
  // Comes before the header, which belongs to the new scan.
  report_.DropHistoryUnlessKept();
  report_.WriteScanReportHeader(startDirectory);

  const ScanContext context{dos_, settings_, report_, run, window};
  ScanHost host(context, files_, memory_, data_);
  WalkAndScan(context, host, controlFile_, startDirectory);

  // A file's event is listed when the next file begins; the last file has no next, so its row is
  // added here.
  UpdateScanProgress(run, window);
  report_.WriteScanStatistics(run);
}

}  // namespace kavalon::mirrow
