/*
 * Checks a diskette's boot sector, and cures and records a virus found there. CheckDisketteBoot
 * reads the sector and hands it to MatchBootSector with this object as its BootOperations, whose
 * AskVaccinate decides on a cure. The answer stays in ignored_ for TellFinding, which turns it and
 * the result of the pass into one event.
 */
#include "monitor/scan/diskette_check.h"

#include "base/dos_path.h"
#include "base/format.h"
#include "engine/boot/boot_scan.h"

namespace kavalon::ostrel {

void DisketteCheck::CheckDisketteBoot(int drive, const std::function<bool()>& interrupted) {
  // The first scan has only now read the settings.
  if (!host_.PrepareScan() || settings_.Current().operation != OPERATION_CURE) return;
  // Kept in a member because AskVaccinate, called through BootOperations, has no parameter for it.
  interrupted_ = interrupted;
  Sector sector{};
  if (host_.Disks().HostBiosDisk(DiskCommand::READ, BiosDriveOf(drive), {}, 1, sector) != DISK_OK) return;

  // The object serves many checks, and an Ignore from an earlier diskette would otherwise be
  // recorded for this one.
  ignored_ = false;
  const BootPassResult pass = MatchBootSector(host_.TheEngine(), host_.Disks(), *this, drive, sector);
  if (pass.bootVirusFound) TellFinding(drive, pass);
  telling_.LetGo();
}

void DisketteCheck::TellFinding(int drive, const BootPassResult& pass) {
  const Engine& engine = host_.TheEngine();
  telling_.Take(interrupted_);
  // An ignored virus is also not cured, so ignored_ is looked at first; otherwise the user's
  // choice would be told as a failed cure.
  MonitorEventStatus status = ignored_ ? EVENT_USER_ALLOWED : EVENT_BOOT_VACCINATED;
  if (!ignored_ && !pass.bootSectorCured) {
    status = EVENT_UNABLE_TO_VACCINATE;
    alerts_.ShowNotice(Format("Error While Vaccinating Boot Sector of Drive %c:", DriveLetter(drive)) + "\n" +
                       engine.scan.cureErrorText);
  }
  events_.Record(Format("%c:", DriveLetter(drive)), engine.scan.currentVirusName, status);
}

bool DisketteCheck::AskVaccinate(const BootInfection& infection) {
  telling_.Take(interrupted_);
  // With the prompt off, nothing is asked and the cure goes ahead.
  ignored_ = settings_.Current().prompt && !AskCureOrIgnore(infection);
  return !ignored_;
}

bool DisketteCheck::AskCureOrIgnore(const BootInfection& infection) {
  const std::string sector = Format("Boot sector of disk in drive %c:", DriveLetter(infection.drive));
  const std::string text = "The " + sector + " is infected by \n" + infection.virusName + " virus.";
  return alerts_.ShowMonitorAlert(text, ALERT_TWO_BUTTONS, interrupted_).alertAnswer == ANSWER_CLEAN;
}

}  // namespace kavalon::ostrel
