/*
 * Runs the installation from the welcome to the farewell text: it clears up after a cut setup,
 * checks the room on the drive, deletes the integrity databases and then has the files copied.
 * Each step relies on the one before, and a package without a size or a drive without room ends it
 * before a database is deleted. The result of the copy picks the closing message, and only a
 * complete copy returns true.
 */
#include "setup/package/install.h"

#include <utility>

#include "base/format.h"
#include "integrity/database.h"
#include "setup/flow/message_boxes.h"
#include "setup/package/file_operations.h"
#include "setup/package/leftovers.h"
#include "setup/package/package_copy.h"

namespace kavalon::setup {
namespace {

constexpr std::string_view WELCOME_SCREEN[] = {"Thank you very much for",
                                               "installing Kavalon on your system.",
                                               "We are privileged to have you as", "our valued client."};
constexpr std::string_view FAREWELL_SCREEN[] = {"Once again, thank you for your faith in Kavalon.",
                                                "It will keep your system free from the virus menace.",
                                                "For additional copies,",
                                                "send in the re-order form enclosed in the manual."};

// A drive whose free space cannot be read counts as full, so the installation stops there.
int64_t FreeDiskBytes(Dos& dos, int drive) { return dos.FreeBytes(drive).value_or(0); }

// Both sizes fit 32 bits.
void ShowDiskSpaceError(SetupWindows& windows, int64_t neededBytes, int64_t freeBytes) {
  // The fraction is cut off and one added, so 1500 bytes show as 2KB and a full disk as 1KB.
  const auto kilobytes = [](int64_t bytes) { return static_cast<int>(bytes / 1024 + 1); };
  ShowError(windows, Format("You need to have at least %dKB of diskspace \n Only %dKB is available",
                            kilobytes(neededBytes), kilobytes(freeBytes)));
}

bool HasRoomForPackage(SetupContext& context) {
  // The gauge divides by this size, so a 0 must not get as far as the copy.
  if (context.packageSize == 0) {
    ShowError(context.windows, "Package not patched with version information.");
    return false;
  }
  const int64_t freeBytes = FreeDiskBytes(context.dos, context.installDrive);
  if (freeBytes < context.packageSize) ShowDiskSpaceError(context.windows, context.packageSize, freeBytes);
  // Exactly enough is enough. The room that the replaced files will give back is not counted.
  return freeBytes >= context.packageSize;
}

// The database vouches for files that were scanned with an older list of viruses. One that a scan is using
// stays, and is named among the files that could not be deleted.
void DeleteDosIntegrityFiles(SetupContext& context) {
  // The paths that come back are those that could not be deleted.
  for (const std::string& path : DeleteDatabaseFiles(context.dos, context.installDrive, "TARNBY")) {
    NoteFailedDeletion(context, path);
  }
}

}  // namespace

bool InstallPackage(SetupContext& context, std::optional<std::string> backupDirectory) {
  context.windows.ShowTextScreen(WELCOME_SCREEN);
  // What a cut setup left would take room from the package.
  FinishCutSetup(context, backupDirectory);
  if (!HasRoomForPackage(context)) return false;
  DeleteDosIntegrityFiles(context);

  // The directory is moved away here, so it must not be used below; FinishCutSetup needed it
  // first.
  const PackageCopy copy = CopyPackageFiles(context, std::move(backupDirectory));
  switch (copy) {
    case PackageCopy::DONE: context.windows.ShowTextScreen(FAREWELL_SCREEN); break;
    case PackageCopy::ABORTED: AbortSetup(context.windows, "Installation aborted"); break;
    // This also covers a copy that found no memory for its buffer, which shows no message of its
    // own.
    case PackageCopy::FAILED:
      ShowError(context.windows, "Fatal error during installation.", MessageIcon::NONE);
      break;
  }
  return copy == PackageCopy::DONE;
}

}  // namespace kavalon::setup
