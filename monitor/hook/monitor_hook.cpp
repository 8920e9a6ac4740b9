#include "monitor/hook/monitor_hook.h"

#include <algorithm>

#include "base/dos_path.h"
#include "base/format.h"
#include "base/text.h"
#include "platform/dos/names/name_rules.h"
#include "platform/dos/names/name_table.h"
#include "platform/vmm/mounts/served_file.h"

namespace kavalon::ostrel {
namespace {

constexpr std::array<std::string_view, 4> MONITORED_EXTENSIONS = {".COM", ".EXE", ".DOC", ".DOT"};
constexpr std::string_view EXEMPT_SYSTEM_FILE = "IBMBIO.COM";
constexpr int64_t DISKETTE_QUIET_MILLISECONDS = 6000;

bool HasMonitoredExtension(std::string_view name) {
  return std::any_of(MONITORED_EXTENSIONS.begin(), MONITORED_EXTENSIONS.end(),
                     [&](std::string_view extension) {
                       return name.size() > extension.size() && EndsWithIgnoringCase(name, extension);
                     });
}

// A program may reach the file by any of its names, and also by the short names that DOS gives each: a
// drive's own, and an emulator's, which runs SNAKE.COMX as SNAKE~1.COM.
std::vector<std::string> NamesOf(const IoRequest& request) {
  std::vector<std::string> names = {std::string(request.fileName)};
  names.insert(names.end(), request.otherNames.begin(), request.otherNames.end());
  const size_t ownNames = names.size();
  for (size_t name = 0; name < ownNames; ++name) {
    names.push_back(DriveShortNameOf(names[name]));
    names.push_back(EmulatorShortNameOf(names[name]));
  }
  return names;
}

}  // namespace

HookResult MonitorHook::MonitorFileSystemHook(const FsdFunction& fsdFunction, IoRequest& request) {
  if (request.function == IFSFN_CLOSE) {
    OnClose(fsdFunction, request);
  } else if (request.function == IFSFN_OPEN && request.creates) {
    OnCreate(fsdFunction, request);
  } else if (request.function == IFSFN_OPEN) {
    return OnOpen(fsdFunction, request);
  } else {
    if (request.function != IFSFN_FLUSH && IsDisketteDrive(request.drive)) CheckDisketteOnAccess(request);
    fsdFunction();
  }
  return HOOK_PASSED_ON;
}

std::optional<std::string> MonitorHook::MonitoredPathOf(const IoRequest& request) const {
  const auto isExempt = [](std::string_view name) { return EqualsIgnoringCase(name, EXEMPT_SYSTEM_FILE); };
  const std::vector<std::string> names = NamesOf(request);
  // The file is a program when any of its names says so, and the system file only when all of them do.
  const bool monitored = std::any_of(names.begin(), names.end(), HasMonitoredExtension);
  const bool exempt = std::all_of(names.begin(), names.end(), isExempt);
  if (!IsWatching() || !monitored || exempt) {
    return std::nullopt;
  }
  // A name that is changing under the hand of another program may have no path for a moment. The file is
  // still a program, and cannot be let through unscanned.
  const std::optional<std::string> path = request.path();
  if (!path) return std::string();
  if (settings_.IsLogFile(*path)) return std::nullopt;
  return ToUpper(*path);
}

HookResult MonitorHook::OnOpen(const FsdFunction& openFile, IoRequest& request) {
  const std::optional<std::string> path = MonitoredPathOf(request);
  if (!path) {
    openFile();
    return HOOK_PASSED_ON;
  }
  if (path->empty()) return HOOK_ACCESS_DENIED;
  // The turn lasts until a writer is in the table, where the scan after another's close looks for it.
  // A file is scanned in a lane of its own, whatever name it is opened by: a scan beside its cure in another
  // lane could find it half cured, and let it be read so.
  OpenFile file = OpenFile::Of(*path, request.servedFile);
  const ScanSemaphore::Turn turn(scanSemaphore_, file.laneKey, request.interrupted);
  const ScanVerdict verdict =
      turn ? ScanFile(turn, file, ScanOccasion::BEFORE_OPEN, request.interrupted, request.servedFile)
           : ScanVerdict{};
  if (turn.Interrupted() || request.interrupted()) return HOOK_INTERRUPTED;
  // A monitor that is stopping scans no more, while its mounts still serve the programs that were waiting
  // for a scan or are still inside: what it would have scanned is refused, never let through unscanned.
  if (!turn || !verdict.AllowsOpen()) return HOOK_ACCESS_DENIED;
  if (openFile() && !request.readOnly) openFiles_.RememberOpenFile(request.sfn, std::move(file));
  return HOOK_PASSED_ON;
}

void MonitorHook::OnCreate(const FsdFunction& createFile, IoRequest& request) {
  if (!createFile()) return;
  auto path = MonitoredPathOf(request);
  if (path && !path->empty())
    openFiles_.RememberOpenFile(request.sfn, OpenFile::Of(*path, request.servedFile));
}

void MonitorHook::OnClose(const FsdFunction& closeFile, const IoRequest& request) {
  // The number is free for the next open as soon as the file is closed.
  const std::optional<OpenFile> file = openFiles_.ForgetOpenFile(request.sfn);
  // What is scanned is the file that was written, in its own lane: another program may have renamed another
  // file onto its name meanwhile.
  const Descriptor written = file ? ServedFile::Keep(request.servedFile) : Descriptor();
  closeFile();
  if (!file || !IsWatching()) return;
  // A cure under the hands of another writer could ruin the file. That writer's close will come.
  const ScanSemaphore::Turn turn(scanSemaphore_, file->laneKey, request.interrupted);
  if (turn && !openFiles_.IsOpen(*file))
    ScanFile(turn, *file, ScanOccasion::AFTER_CLOSE, request.interrupted, written.Get());
}

ScanVerdict MonitorHook::ScanFile(const ScanSemaphore::Turn& turn, const OpenFile& file,
                                  ScanOccasion occasion, const std::function<bool()>& interrupted,
                                  int servedFile) {
  ++fileScansActive_;
  const ScanVerdict verdict =
      lanes_[turn.Lane()]->files.ScanFileOnAccess(file, occasion, interrupted, servedFile);
  --fileScansActive_;
  return verdict;
}

void MonitorHook::CheckDisketteOnAccess(const IoRequest& request) {
  const int drive = request.drive;
  Diskette& diskette = disketteDrives_[drive];
  const auto isDue = [&] { return clock_.Milliseconds() > diskette.quietUntil; };
  if (!IsWatching() || fileScansActive_ > 0 || diskette.beingChecked || !isDue() ||
      settings_.Current().operation != OPERATION_CURE) {
    return;
  }
  const ScanSemaphore::Turn turn(scanSemaphore_, Format("%c:", DriveLetter(drive)), request.interrupted);
  if (!turn || !isDue()) return;
  diskette.beingChecked = true;
  lanes_[turn.Lane()]->diskettes.CheckDisketteBoot(drive, request.interrupted);
  diskette.quietUntil = clock_.Milliseconds() + DISKETTE_QUIET_MILLISECONDS;
  diskette.beingChecked = false;
}

}  // namespace kavalon::ostrel
