/*
 * Edits two start-up files along the same path: read the text, build the new one, write that
 * beside the old file, and let RotateFiles bring it in while the old one becomes a backup. The
 * helpers return false on failure, and the three public functions turn that into an entry in
 * context.failures. The chain functions give the order of names to both the rotation and its
 * clean-up, which have to agree on it.
 */
#include "setup/system/system_files.h"

#include "base/format.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "setup/flow/message_boxes.h"
#include "setup/package/file_operations.h"
#include "setup/system/rotation.h"
#include "setup/system/text_edits.h"

namespace kavalon::setup {
namespace {

// The files of the previous DOS, in the root of the boot drive.
struct AutoexecPaths {
  explicit AutoexecPaths(int bootDrive) : root(RootOf(bootDrive)) {}

  // Declared first, because members are initialized in the order of their declaration and the
  // other names are built from this one.
  std::string root;
  std::string current = root + "AUTOEXEC.DOS";
  std::string fresh = root + "AUTOKAV.~~~";
  std::string backup = root + "AUTOEXEC.OLD";
  std::string olderBackup = root + "AUTOEXEC.~~~";
};

constexpr int DOS_VERSION_WORD = DOS_MINOR_VERSION << 8 | DOS_MAJOR_VERSION;
constexpr int FIRST_DUAL_BOOT_VERSION = 7;

std::string SystemIniPath() { return std::string(WINDOWS_DIRECTORY) + "\\system.ini"; }

std::string CompanionOf(std::string_view path, std::string_view extension) {
  return ToUpper(WithExtension(path, extension));
}

// Either file is enough. When neither is there, the AUTOEXEC.DOS edit is not offered, and its
// removal is skipped.
bool HasPreviousDos(Dos& dos, const AutoexecPaths& paths) {
  return DOS_VERSION_WORD >= FIRST_DUAL_BOOT_VERSION &&
         (PathExists(dos, paths.root + "COMMAND.DOS") || PathExists(dos, paths.root + "CONFIG.DOS"));
}

bool AskToModify(SetupWindows& windows, const char* firstLine, const char* secondLine) {
  return windows.Ask(Format("%s\n%s\n", firstLine, secondLine), "Attention!", MessageIcon::QUESTION,
                     MessageButtons::YES_NO);
}

void ShowOpenFailure(SetupContext& context, const std::string& path) {
  ShowStatusBox(context.windows, Format("Unable to open %s!", path.c_str()));
}

// On the disk before it takes another's place.
bool WriteFreshFile(Dos& dos, std::string_view path, std::string_view text) {
  // CREATE_NEW refuses a name that is taken, so a leftover has to go first.
  if (!DeleteFileForced(dos, path)) return false;
  DosFile file(dos, path, FileAccess::READ_WRITE, OpenAction::CREATE_NEW);
  const bool written = file.Append(AsBytes(text));
  // Close comes first in the condition, so that it is called even after a failed write. Only a
  // file written in full is committed; any other is deleted below.
  if (file.Close() && written && dos.Commit(path)) return true;
  DeleteFileForced(dos, path);
  return false;
}

// New, current, backup, as RotateFiles expects. With three names the .OLD file is also the last
// one, so a former .OLD goes once the new file is in place.
std::vector<std::string> SystemIniChain(const std::string& path) {
  return {CompanionOf(path, ".NEW"), path, CompanionOf(path, ".OLD")};
}

// One name longer than the SYSTEM.INI chain, so the former AUTOEXEC.OLD lives on as AUTOEXEC.~~~.
std::vector<std::string> AutoexecChain(const AutoexecPaths& paths) {
  return {paths.fresh, paths.current, paths.backup, paths.olderBackup};
}

std::optional<std::string> ReadSystemIni(SetupContext& context, const std::string& path) {
  std::optional<std::string> text = ReadWholeFile(context.dos, path);
  if (!text) ShowOpenFailure(context, path);
  return text;
}

bool WriteNewSystemIni(SetupContext& context, const std::string& path, std::string_view text) {
  const std::string newPath = CompanionOf(path, ".NEW");
  const bool written = WriteFreshFile(context.dos, newPath, text);
  if (!written) ShowOpenFailure(context, newPath);
  return written;
}

bool SwitchToNewSystemIni(Dos& dos, const std::string& path) {
  const std::string backup = CompanionOf(path, ".OLD");
  // Done before the rotation, while path still names the old file.
  dos.CopyHostPermissions(path, CompanionOf(path, ".NEW"));
  if (!RotateFiles(dos, SystemIniChain(path))) return false;
  dos.SetAttributes(backup, ATTRIBUTE_NORMAL);
  return true;
}

bool AddMonitorToSystemIni(SetupContext& context, const std::string& path) {
  const std::optional<std::string> text = ReadSystemIni(context, path);
  if (!text) return false;
  // A line that is already there counts as success, and neither SYSTEM.INI nor its .OLD is
  // touched.
  if (HasMonitorLine(*text, context.installDrive)) return true;

  const std::optional<std::string> edited = WithMonitorLine(*text, context.installDrive);
  // With no [386Enh] section the text goes into the .NEW file unedited, the switch is skipped and
  // the status box tells the user.
  if (!WriteNewSystemIni(context, path, edited.value_or(*text))) return false;
  if (edited && SwitchToNewSystemIni(context.dos, path)) return true;
  ShowStatusBox(context.windows, "Ostrel.VxD is not added in SYSTEM.INI");
  return false;
}

// Does not look for the line first: a SYSTEM.INI without it is written and rotated all the same.
bool RemoveMonitorFromSystemIni(SetupContext& context, const std::string& path) {
  const std::optional<std::string> text = ReadSystemIni(context, path);
  return text && WriteNewSystemIni(context, path, WithoutMonitorLine(*text, context.installDrive)) &&
         SwitchToNewSystemIni(context.dos, path);
}

// The new file gets the old one's attributes before it gets its name.
bool ReplaceAutoexec(Dos& dos, const AutoexecPaths& paths, std::string_view text) {
  // None when there is no current file; there are then no attributes to carry over and no backup
  // to reset.
  const std::optional<FileStatus> former = dos.Status(paths.current);
  if (!WriteFreshFile(dos, paths.fresh, text)) return false;
  if (former) dos.CopyHostPermissions(paths.current, paths.fresh);
  // A failure to set the attributes stops the edit before any name in the chain has changed.
  if ((former && !dos.SetAttributes(paths.fresh, former->attributes)) ||
      !RotateFiles(dos, AutoexecChain(paths))) {
    DeleteFileForced(dos, paths.fresh);
    return false;
  }
  if (former) dos.SetAttributes(paths.backup, ATTRIBUTE_NORMAL);
  return true;
}

bool AddScannerToAutoexec(SetupContext& context, const AutoexecPaths& paths) {
  Dos& dos = context.dos;
  // A file that cannot be read must not be taken for an empty one.
  const std::optional<std::string> text =
      IsMissing(dos, paths.current) ? "" : ReadWholeFile(dos, paths.current);
  // A scanner line on whatever drive counts as success and leaves the file alone. A missing file
  // counts as empty, so one with just setup's lines is made.
  if (text &&
      (HasScannerLine(*text) || ReplaceAutoexec(dos, paths, WithScannerLines(*text, context.installDrive)))) {
    return true;
  }
  ShowStatusBox(context.windows, "Unable to alter AUTOEXEC.BAT.");
  return false;
}

bool RemoveScannerFromAutoexec(SetupContext& context, const AutoexecPaths& paths) {
  if (IsMissing(context.dos, paths.current)) return true;
  const std::optional<std::string> text = ReadWholeFile(context.dos, paths.current);
  return text && ReplaceAutoexec(context.dos, paths, WithoutScannerLines(*text, context.installDrive));
}

}  // namespace

void ConfigureSystemFiles(SetupContext& context) {
  // The edit runs only after a yes, so a no is not noted as a failure.
  if (AskToModify(context.windows, "To enable device driver, SYSTEM.INI has to be modified.",
                  "Change it now ?") &&
      !AddMonitorToSystemIni(context, SystemIniPath())) {
    context.failures.emplace_back("The device driver could not be added to SYSTEM.INI.");
  }
  const AutoexecPaths autoexec(context.bootDrive);
  if (HasPreviousDos(context.dos, autoexec) &&
      AskToModify(context.windows, "To enable virus control in previous version of DOS",
                  "AUTOEXEC.DOS has to be modified. ") &&
      !AddScannerToAutoexec(context, autoexec)) {
    context.failures.emplace_back("The scanner could not be added to AUTOEXEC.DOS.");
  }
}

// Besides finishing the two rotations, this deletes the fresh AUTOEXEC file, which stays behind
// when setup is cut between writing it and moving it.
void FinishCutSystemEdits(SetupContext& context) {
  const AutoexecPaths autoexec(context.bootDrive);
  if (!FinishCutRotation(context.dos, SystemIniChain(SystemIniPath())) ||
      !FinishCutRotation(context.dos, AutoexecChain(autoexec)) ||
      !DeleteFileForced(context.dos, autoexec.fresh)) {
    context.failures.emplace_back(
        "The copies that an earlier setup left beside the system files could not be "
        "removed.");
  }
}

void RemoveSystemFileEdits(SetupContext& context) {
  if (!RemoveMonitorFromSystemIni(context, SystemIniPath())) {
    context.failures.emplace_back("The device driver could not be removed from SYSTEM.INI.");
  }
  const AutoexecPaths autoexec(context.bootDrive);
  if (HasPreviousDos(context.dos, autoexec) && !RemoveScannerFromAutoexec(context, autoexec)) {
    context.failures.emplace_back("The scanner could not be removed from AUTOEXEC.DOS.");
  }
}

}  // namespace kavalon::setup
