/*
 * Builds the lists of names that setup may have been swapping in each directory, and has the swaps
 * finished or undone before the former leftovers are removed.
 */
#include "setup/package/leftovers.h"

#include "base/text.h"
#include "setup/package/backup.h"
#include "setup/package/file_swap.h"
#include "setup/package/install_list.h"

namespace kavalon::setup {

void FinishCutSetup(SetupContext& context, const std::optional<std::string>& backupDirectory) {
  std::vector<std::string> installed;
  for (const InstallListEntry& row : NewInstallList(context.programName)) installed.push_back(row.name);
  // Former leftovers are left alone if a swap could not be settled. The backup directory is still
  // dealt with after a failure here.
  bool isClean = FinishCutSwaps(context.dos, context.InstallDirectory(), installed) &&
                 RemoveFormerLeftovers(context.dos, context.InstallDirectory());
  if (backupDirectory) {
    // The note is itself written through a swapped copy, so it can be cut short like the saved
    // files.
    std::vector<std::string> saved = {std::string(BACKUP_NOTE_NAME)};
    for (const std::string_view name : PACKAGE_FILES) saved.push_back(ToUpper(name));
    isClean &= FinishCutSwaps(context.dos, *backupDirectory, saved) &&
               RemoveFormerLeftovers(context.dos, *backupDirectory);
  }
  if (!isClean) {
    context.failures.push_back("The copies that an earlier setup left could not all be removed.");
  }
}

}  // namespace kavalon::setup
