#include "setup/package/deinstall.h"

#include "base/format.h"
#include "platform/dos/files.h"
#include "setup/package/file_operations.h"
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
  // Setup may have been started in the directory. With the user's reports or backups in it, it stays.
  EnterDirectory(context.dos, RootOf(context.installDrive));
  context.dos.RemoveDirectory(context.InstallDirectory());
}

}  // namespace

void DeinstallPackage(SetupContext& context) {
  // The backups stay, but not the copies that a setup left among them.
  FinishCutSetup(context, context.BackupDirectory(""));
  DeleteInstalledFiles(context);
  RemoveSystemFileEdits(context);
}

}  // namespace kavalon::setup
