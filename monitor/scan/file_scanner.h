// The scan of one file that a program opens or has closed. Used in a turn of the scan semaphore.
#pragma once

#include <string>
#include <vector>

#include "monitor/events/event_recorder.h"
#include "monitor/hook/open_file_table.h"
#include "monitor/scan/cure_prompt.h"
#include "monitor/scan/engine_host.h"

namespace kavalon::ostrel {

enum ScanResult {
  SCAN_NOTHING_FOUND = 0,  // or not scanned
  SCAN_NO_DATA = 1,
  SCAN_INFECTED = 100,
  SCAN_CURED = 101,
  SCAN_NOT_CURED = 102,
  SCAN_NO_VACCINE = 103,
};

struct ScanVerdict {
  ScanResult result = SCAN_NOTHING_FOUND;
  AlertAnswer answer = ANSWER_NONE;
  // The file that a program is opening could not be read for its scan, so nothing vouches for its bytes.
  bool unread = false;

  // No virus is known to be left in the file, or the user wants it all the same.
  bool AllowsOpen() const {
    return !unread && (result == SCAN_NOTHING_FOUND || result == SCAN_NO_DATA || result == SCAN_CURED ||
                       answer == ANSWER_IGNORE);
  }
};

// Names each file that the drives of the Dos have put back since it was last asked.
void TellRestoredFiles(Dos& dos, EventRecorder& events);

class FileScanner : public FindingOperations {
 public:
  // It only keeps the references, so the host may be built afterwards, with this as its findings.
  FileScanner(EngineHost& host, Dos& dos, const OpenFileTable& openFiles, CurePrompt& prompt,
              EventRecorder& events)
      : host_(host), dos_(dos), openFiles_(openFiles), prompt_(prompt), events_(events), telling_(events) {}

  // Scans again after each cure, since one virus may have hidden another.
  // `interrupted` tells when the program that waits for the scan has stopped waiting. `servedFile`: the
  // descriptor that will serve a program's open of the file (IoRequest), or one kept of the file that a
  // program has written and closed, which is then what is scanned; -1 to find the file by its path, where
  // the drive has no such descriptor.
  ScanVerdict ScanFileOnAccess(const OpenFile& file, ScanOccasion occasion,
                               const std::function<bool()>& interrupted = NeverInterrupted,
                               int servedFile = -1);

  bool ReportVirusFound(std::string_view path, uint16_t virusNumber) override;
  bool ConfirmNamedCure(std::string_view virusName) override;
  bool HandleOverwrittenFile(std::string_view /*path*/) override { return false; }

 private:
  struct Pass {
    std::string path;
    std::string laneKey;
    ScanOccasion occasion = ScanOccasion::BEFORE_OPEN;
    std::function<bool()> interrupted;
    uint16_t foundVirusNumber = 0;
    Decision decision;
    // While the question waited, or before its cure could hold it, so that what was found is no longer
    // what is there.
    bool fileChanged = false;
    // Another program has it open for writing, so that a cure could ruin it.
    bool fileInUse = false;
  };

  // What a pass found, told when the passes over the file end.
  struct Detection {
    std::string virus;
    MonitorEventStatus status = EVENT_NONE;
    bool isNews = true;
  };

  ScanVerdict ScanInPasses(const OpenFile& file, ScanOccasion occasion,
                           const std::function<bool()>& interrupted, const ServedFile& served);
  ScanResult MonitorScanFile();
  ScanResult CureFileByVirusNumber();
  ScanResult RunNamedRoutines();
  // Why a cure was not made decides whether the file is scanned again.
  ScanResult NotCured();
  bool WantsCure(const std::string& virusName);
  void RecordDetection(ScanResult result);
  void TellDetections(const std::string& path, bool curesHold);

  EngineHost& host_;
  Dos& dos_;
  const OpenFileTable& openFiles_;
  CurePrompt& prompt_;
  EventRecorder& events_;
  Pass pass_;
  std::vector<Detection> detections_;
  // From the first alert or detection of a scan to its end.
  EventRecorder::TellingTurn telling_;
};

}  // namespace kavalon::ostrel
