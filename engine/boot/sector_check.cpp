/*
 * Runs one pass over a sector: the partition specials first, if wanted, then the signature records
 * in order, with a report, a question and a cure for each find. A pass ends at its first signature
 * cure, and the caller is expected to read the sector again and start another. What earlier passes
 * did is kept in lastCuredBootRecord_, curedPasses_ and cleanSectorWritten_, so one object has to
 * serve all passes over a sector. These three decide when AttemptCure stops repeating a cure and
 * falls back on a new boot sector or gives up.
 */
#include "engine/boot/sector_check.h"

#include <algorithm>
#include <utility>

#include "base/dos_path.h"
#include "base/format.h"
#include "engine/boot/boot_cure_table.h"
#include "engine/boot/clean_boot_sector.h"
#include "engine/cures/byte_search.h"
#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

// More than any real pile of boot viruses, each of which has saved the one before it.
constexpr int MAX_CURED_PASSES = 8;

// Each pair of records is one virus, which is reported once.
constexpr std::pair<size_t, size_t> TWIN_RECORDS[] = {{3, 15}, {15, 3}, {7, 32}, {32, 7}};

}  // namespace

BootPassResult SectorCheck::MatchBootSector(const Sector& sector) {
  cure_.bootSectorBuffer = sector;
  pass_ = {};
  if (withPartitionSpecials_) RunPartitionSpecials();

  const std::vector<BootSignatureRecord>& signatures = engine_.data.BootTables().signatures;
  std::vector<bool> foundFlags(signatures.size());
  // After a cure the buffer may no longer show what is on the disk, so the remaining records wait
  // for the next pass. A special that cured skips this loop altogether.
  for (size_t record = 0; record < signatures.size() && !pass_.bootSectorCured; ++record) {
    if (!foundFlags[record] && FindBytes(cure_.bootSectorBuffer, signatures[record].pattern)) {
      ReportBootInfection(record, foundFlags);
    }
  }
  // Counts passes, not cures: two specials that cure in one pass add 1.
  if (pass_.bootSectorCured) ++curedPasses_;
  return pass_;
}

void SectorCheck::RunPartitionSpecials() {
  for (const PartitionSpecial& special : PartitionSpecialTable) {
    // The text is the only sign that tells a failure from a virus that was not there or a cure
    // that was declined, so none may be left over from before.
    engine_.scan.cureErrorText.clear();
    if (special.checkAndCure(cure_, [&] { return ConfirmPartitionSpecial(special); })) {
      PrintAndReport(engine_, CURE_SUCCESS_TEXT);
      pass_.bootSectorCured = true;
    } else if (!engine_.scan.cureErrorText.empty()) {
      PrintAndReport(engine_, engine_.scan.cureErrorText);
      PrintAndReport(engine_, CURE_FAILURE_TEXT);
    }
  }
}

bool SectorCheck::ConfirmPartitionSpecial(const PartitionSpecial& special) {
  pass_.bootVirusFound = true;
  // Has to be set before AskVaccinate, which passes this name to the host.
  engine_.scan.currentVirusName = special.virusName;
  engine_.output.WindowPrintf(special.virusName, TextStyle::HIGHLIGHT);
  engine_.output.WindowPrintf(" virus is found.");
  engine_.output.ReportPrintf(special.reportLine);
  if (!AskVaccinate({std::string(special.reportLine)})) return false;
  // Checked only after the user has agreed, so a refusal leaves no error text. Eight cured passes
  // are allowed, and the ninth attempt fails.
  return curedPasses_ < MAX_CURED_PASSES || cure_.Fail(MULTIPLE_INFECTION_TEXT);
}

void SectorCheck::ReportBootInfection(size_t record, std::vector<bool>& foundFlags) {
  const std::string& name = engine_.data.BootTables().signatures[record].name;
  const std::string reportLine = Format("  Infected by %s virus.", name.c_str());
  pass_.bootVirusFound = true;
  engine_.scan.currentVirusName = name;
  engine_.output.WindowPrintf(sectorTitle_ + "\n  Infected by ");
  engine_.output.WindowPrintf(Format("%s virus.", name.c_str()), TextStyle::HIGHLIGHT);
  engine_.output.ReportPrintf(sectorTitle_);
  engine_.output.ReportPrintf(reportLine);

  for (const auto& [one, twin] : TWIN_RECORDS) {
    // A match of record 3 marks 15, which the loop in MatchBootSector then skips. The size check
    // covers a table too short to hold the twin.
    if (record == one && twin < foundFlags.size()) foundFlags[twin] = true;
  }
  if (AskVaccinate({sectorTitle_, Format("    %s      ", reportLine.c_str())})) {
    pass_.bootSectorCured = CureBootSector(record);
  }
}

// The host is asked even with curing off: its box then tells of the find.
bool SectorCheck::AskVaccinate(std::vector<std::string> promptLines) {
  return cure_.host.AskVaccinate({cure_.drive, engine_.scan.currentVirusName, std::move(promptLines)}) &&
         engine_.settings.cureViruses;
}

bool SectorCheck::CureBootSector(size_t record) {
  const std::vector<BootCureRecord>& cures = engine_.data.BootTables().cures;
  // Cures are tied to signatures by recordIndex, not by their position in the table. A signature
  // may have none.
  const auto cureRecord = std::find_if(
      cures.begin(), cures.end(), [&](const BootCureRecord& cure) { return cure.recordIndex == record; });
  if (cureRecord == cures.end()) {
    PrintAndReport(engine_, "  " + std::string(VACCINE_NOT_AVAILABLE_TEXT));
    return cure_.Fail(VACCINE_NOT_AVAILABLE_TEXT);
  }

  engine_.scan.cureErrorText.clear();
  if (AttemptCure(*cureRecord)) {
    // If the next pass finds this record again, AttemptCure knows that the cure did not help.
    lastCuredBootRecord_ = record;
    PrintAndReport(engine_, CURE_SUCCESS_TEXT);
    return true;
  }
  lastCuredBootRecord_.reset();
  PrintAndReport(engine_, Format("  Error: %s ", engine_.scan.cureErrorText.c_str()));
  PrintAndReport(engine_, CURE_FAILURE_TEXT);
  return false;
}

// A diskette can always have a new boot sector. When even that matches, nothing is left to try.
bool SectorCheck::AttemptCure(const BootCureRecord& cureRecord) {
  if (cleanSectorWritten_) return cure_.Fail(MULTIPLE_INFECTION_TEXT);
  // Say record 3 was cured and matches again on the next pass. A diskette then gets a new boot
  // sector, while a hard disk fails here. If the diskette still matches after that, the check
  // above ends it.
  if (lastCuredBootRecord_ == cureRecord.recordIndex || curedPasses_ >= MAX_CURED_PASSES) {
    return cure_.IsDiskette() ? WriteCleanBootSector() : cure_.Fail(MULTIPLE_INFECTION_TEXT);
  }
  // The new boot sector is also the fallback when the ordinary cure fails, but only on a diskette
  // that passes the write test.
  return CureByBootRecord(cure_, cureRecord) ||
         (cure_.IsDiskette() && cure_.disks.TestDiskWritable(cure_.drive) && WriteCleanBootSector());
}

bool SectorCheck::WriteCleanBootSector() {
  PrintAndReport(engine_, Format("  Creating clean boot sector for %c:", DriveLetter(cure_.drive)));
  cleanSectorWritten_ = BuildCleanBootSector(cure_);
  PrintAndReport(
      engine_, cleanSectorWritten_ ? "  Clean boot sector created." : "  Clean boot sector creation failed.");
  return cleanSectorWritten_;
}

}  // namespace kavalon
