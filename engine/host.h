// Everything that the engine needs from outside. A program that builds the engine in supplies these
// operations and a HostProfile; the engine calls nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/disk_types.h"
#include "base/dos_date.h"
#include "base/file_types.h"
#include "base/real_memory.h"

namespace kavalon {

class FileOperations {
 public:
  virtual ~FileOperations() = default;

  // An existing file, positioned at 0, or NO_FILE.
  virtual FileHandle HostOpenFile(std::string_view path, FileAccess access) = 0;
  virtual bool HostCloseFile(FileHandle file) = 0;
  // The count, or -1. A read is short only at the end of the file.
  virtual int32_t HostReadFile(FileHandle file, ByteSpan buffer) = 0;
  virtual int32_t HostWriteFile(FileHandle file, ByteView bytes) = 0;
  // The new position, which may lie past the end, or -1.
  virtual int32_t HostSeekFile(FileHandle file, int32_t offset, SeekOrigin origin) = 0;
  virtual int32_t HostTellFile(FileHandle file) = 0;
  // -1 when there is none. The position stays.
  virtual int32_t HostFileLength(FileHandle file) = 0;
  virtual bool HostTruncateFile(FileHandle file, int32_t length) = 0;
  // Fills the buffer from the bytes that follow the file's end in its last cluster.
  virtual bool HostReadPastEnd(FileHandle file, ByteSpan buffer) = 0;
  virtual bool HostFileExists(std::string_view path) = 0;
  // For what the hosts do with a file that a virus has overwritten. A file already named newPath gives way,
  // and a read-only one is deleted all the same; on failure both are as they were.
  virtual bool HostRenameFile(std::string_view oldPath, std::string_view newPath) = 0;
  virtual bool HostDeleteFile(std::string_view path) = 0;
  // Around every change to a user's file, so that it holds whole or not at all; they nest. The end keeps the
  // change, or puts back all that was written since its begin. False when that could not be done.
  virtual void HostBeginChange(std::string_view path) = 0;
  virtual bool HostEndChange(bool keep) = 0;
  // Where the last change could not be made because the host had no room to keep what it would overwrite:
  // the line that says so the first time, and empty ones after. None for any other failure.
  virtual std::optional<std::string> HostNoRoomForChange() { return std::nullopt; }

  // Called only as far as HostProfile::keptOverCure says.
  virtual std::optional<FileAttributes> HostFileAttributes(std::string_view path) = 0;
  virtual bool HostSetFileAttributes(std::string_view path, FileAttributes attributes) = 0;
  virtual std::optional<DosTimestamp> HostGetFileTime(FileHandle file) = 0;
  virtual bool HostSetFileTime(FileHandle file, DosTimestamp time) = 0;
};

class MemoryOperations {
 public:
  virtual ~MemoryOperations() = default;

  // Zero-filled, or none when that much cannot be had.
  virtual std::optional<Bytes> HostAllocate(uint32_t size) = 0;
  virtual uint32_t HostFreeFarMemory() = 0;

  virtual RealMemory HostRealMemory() = 0;
  virtual std::optional<uint16_t> FirstMemoryBlock() = 0;
};

class DiskOperations {
 public:
  virtual ~DiskOperations() = default;

  virtual DiskStatus HostBiosDisk(DiskCommand command, int biosDrive, SectorAddress address, int count,
                                  ByteSpan buffer) = 0;
  virtual std::optional<DiskGeometry> HostGetDriveParameters(int biosDrive) = 0;
  // Resets the drive before a command that failed is tried again: a diskette's drive, or a hard disk's
  // controller, with the command's other arguments. Its own status tells nothing of the command's.
  void HostResetDisk(int biosDrive, SectorAddress address, int count, ByteSpan buffer) {
    HostBiosDisk(biosDrive < FIRST_HARD_DISK ? DiskCommand::RESET : DiskCommand::ALTERNATE_RESET, biosDrive,
                 address, count, buffer);
  }
  // 0, or an error code with a DiskStatus in its high byte.
  virtual uint16_t HostAbsoluteRead(int dosDrive, AbsoluteForm form, uint32_t firstSector,
                                    ByteSpan buffer) = 0;
  virtual uint16_t HostAbsoluteWrite(int dosDrive, AbsoluteForm form, uint32_t firstSector,
                                     ByteView bytes) = 0;
  virtual bool LockVolume(int biosDrive) = 0;
  virtual bool UnlockVolume(int biosDrive) = 0;
  // True when the diskette can be written.
  virtual bool TestDiskWritable(int dosDrive) = 0;
  virtual bool IsDriveRemote(int dosDrive) = 0;
};

// The DOS scanner's resident guard and critical-error prompt. Other hosts have neither and supply this class
// as it is.
class GuardOperations {
 public:
  virtual ~GuardOperations() = default;

  virtual void ToggleGuardInterception(int /*interrupt*/) {}
  virtual void CallGuardToggle(int /*interrupt*/) {}
  // While this is on, a critical error is answered Ignore without a prompt.
  virtual void IgnoreCriticalErrors(bool /*ignore*/) {}
};

enum class TextStyle { NORMAL, HIGHLIGHT };

// The DOS scanner's scan screen and report. Hosts without them supply this class as it is. Texts arrive
// formatted and are never taken as a format.
class OutputOperations {
 public:
  virtual ~OutputOperations() = default;

  // Into the scan window.
  virtual void WindowPrintf(std::string_view /*text*/, TextStyle /*style*/ = TextStyle::NORMAL) {}
  virtual void WindowPrintPath(std::string_view /*path*/) {}
  // A line of the host's own, such as one that names a host path, on a row of its own: a window narrower
  // than the line breaks it between words.
  virtual void WindowPrintLine(std::string_view line) { WindowPrintf("\n" + std::string(line)); }
  // Centred and highlighted on a row of the scan screen's upper window.
  virtual void ShowScanHeading(int /*row*/, std::string_view /*text*/) {}
  virtual void ShowScanStatistics() {}
  // A box with the text and an Ok button.
  virtual void TextMessageBox(std::string_view /*text*/) {}

  virtual void ReportPrintf(std::string_view /*line*/) {}
  // The same, after a line with the path unless ScanState::pathLineWritten is set, which it then sets.
  virtual void ReportPrintfWithPath(std::string_view /*path*/, std::string_view /*line*/) {}
};

enum NamedCureResult : int16_t {
  NAMED_CURE_FAILED = -1,
  NAMED_CURE_NOT_THIS = 1,
  NAMED_CURE_FOUND = 2,
  NAMED_CURE_CURED = 3,
};

// What a host does about an infected file.
class FindingOperations {
 public:
  virtual ~FindingOperations() = default;

  // A signature matched in the file that is open in ScanState::scanFileHandle. The host may close and cure it
  // here or after the matcher has returned. False when the scan of this file cannot go on.
  virtual bool ReportVirusFound(std::string_view path, uint16_t virusNumber) = 0;
  // A named routine has recognised its virus in ScanState::scanFileName. The engine has compared the check
  // string and closed the file, and reopens it afterwards. True to cure.
  virtual bool ConfirmNamedCure(std::string_view virusName) = 0;
  // The file is closed and beyond cure. True when the host renamed or deleted it, and has said which in
  // ScanState::fileRenamed or fileDeleted.
  virtual bool HandleOverwrittenFile(std::string_view path) = 0;

  // The question of the DOS scanner's ReportVirusFound (engine/scan/file_scan.h), with the two lines of its
  // prompt. True to cure. A host with a ReportVirusFound of its own is never asked.
  virtual bool AskVaccinate(std::string_view /*path*/, std::string_view /*finding*/) { return false; }
};

// Which named routines a host has, and how it runs them over a file.
enum class NamedCureRun {
  EVERY_ROW,      // all 26 rows, and again after a pass that cured
  UNTIL_CHANGED,  // 23 rows, up to the first that cures or fails
  UNTIL_FOUND,    // 20 rows, up to the first that recognises its virus
};

enum class KeptOverCure { NOTHING, ATTRIBUTES, ATTRIBUTES_AND_TIME };

// What LoadVirusData brings into memory, and which of the data file's markers it compares.
enum class VirusDataLoad {
  BY_PURPOSE,   // the memory records first, the file tables later; every marker
  FILE_TABLES,  // the file tables and the signature records; no marker
  RESIDENT,     // all that file and boot scans need, so the file is not opened again; markers 2, 4 and 5
};

struct LoaderTexts {
  std::string_view noMemory;
  std::string_view openFailed;
  std::string_view readFailed;
  std::string_view integrityFailed;
  std::string_view markerMismatch;
};

// The values in which the engine's hosts differ. Each host's is a constant of engine/profiles.h.
struct HostProfile {
  NamedCureRun namedCureRun;
  KeptOverCure keptOverCure;
  VirusDataLoad virusDataLoad;
  LoaderTexts loaderTexts;
  std::string_view unknownVirusName;
  std::string_view corruptFileText;
  uint16_t lastCureId;        // ids above it have no routine
  uint16_t lastBootCureId;    // the same for the boot cures
  bool retriesShortWindow;    // a scan window that cannot be read is tried again, smaller
  bool usesSearchLinks;       // a flagged signature must be confirmed by its secondary signatures
  bool searchesInScanBuffer;  // SearchFileForBytes takes no buffer of its own
  bool readsBeyondEndOfFile;  // named routines may call HostReadPastEnd
};

}  // namespace kavalon
