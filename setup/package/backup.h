// Saving the files of an older package as an installation replaces them, so that a restore can put them back.
#pragma once

#include <string>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

// The note in the backup directory that setup is moving files between it and the install directory: an
// installation saving the files that it replaces, or a restore putting them back. While it is there, the
// files there are all that is left of the older version.
constexpr std::string_view BACKUP_NOTE_NAME = "PARTIAL.TXT";
std::string BackupNotePath(std::string_view directory);
bool WriteBackupNote(Dos& dos, std::string_view directory);

// The backup directory holds one older package: the one that the last installation to save anything there
// replaced. While an installation saves into it, a note there says so. An installation that finds no note
// takes what is there for a package of the past and removes it before its first save; one that finds the note
// goes on with the backup that an installation stopped short of finishing, whose files are no longer
// installed.
class Backup {
 public:
  Backup(SetupContext& context, std::string directory, ByteSpan buffer);

  // Saves the installed file into the backup directory, under its name in capitals, before the whole new
  // copy of it takes its place. A file that is not there, or that holds the new copy's bytes, needs no
  // saving, so that installing one version twice keeps the backup of the version before. A backup never goes
  // into the install directory or the source. False, once the user has been told, when the file could not be
  // saved; it is then as it was.
  bool SaveOlderFile(const std::string& installedPath, const std::string& copyPath,
                     const std::string& sourcePath);
  // Every file of the package has been installed, so the backup is whole.
  void Complete();

 private:
  bool BeginSaving();
  std::string NotePath() const;

  SetupContext& context_;
  std::string directory_;
  ByteSpan buffer_;
  bool saving_ = false;
};

}  // namespace kavalon::setup
