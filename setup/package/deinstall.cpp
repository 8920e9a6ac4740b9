#include "setup/package/deinstall.h"

#include "base/format.h"
#include "platform/dos/files.h"
#include "setup/package/file_operations.h"
#include "setup/package/file_swap.h"
#include "setup/package/install_list.h"
#include "setup/package/leftovers.h"
#include "setup/system/system_files.h"

namespace kavalon::setup {
namespace {

void DeleteInstalledFiles(SetupContext& context) {
  for (const InstallListEntry& row : NewInstallList(context.programName)) {
    context.windows.ShowStatusLine(Format("DeInstalling file :- %s", row.name.c_str()), StatusPlace::LOW);
    context.windows.Pause();
    DeleteOrNoteFailure(context, context.InstalledPath(row.name));
  }
  // Files that a power cut could bring back are not deleted yet.
  const std::string directory = context.InstallDirectory();
  if (IsDirectory(context.dos, directory) && !context.dos.Commit(directory))
    NoteFailedDeletion(context, directory);
  // Setup may have been started in the directory. With the user's reports or backups in it, it stays.
  EnterDirectory(context.dos, RootOf(context.installDrive));
  if (context.dos.RemoveDirectory(directory)) SettleDirectoryOf(context.dos, directory);
}

}  // namespace

void DeinstallPackage(SetupContext& context) {
  // The backups stay, but not the copies that a setup left among them.
  FinishCutSetup(context, context.BackupDirectory(""));
  DeleteInstalledFiles(context);
  RemoveSystemFileEdits(context);
}

}  // namespace kavalon::setup
