/*
 * Loads and saves the two files of the resident monitor. Loading hands the stored bytes to the
 * parsers and falls back to defaults or an empty list. Both saves go through WriteProtectedFile,
 * which lifts the attributes, replaces the contents and sets the attributes again.
 */
#include "dos_scanner/resident/monitor_configuration.h"

#include <string>
#include <string_view>

#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

constexpr std::string_view SETTINGS_PATH = "C:\\OSTREL.DAT";
constexpr std::string_view PERMISSIONS_PATH = "C:\\FILEPERM.DAT";
constexpr FileAttributes PROTECTED = ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM;

// A file that needs no change is left alone, so that a write-protected disk raises no error.
void GiveAttributes(Dos& dos, std::string_view path, FileAttributes attributes) {
  const std::optional<FileStatus> status = dos.Status(path);
  if (status && status->attributes != attributes) dos.SetAttributes(path, attributes);
}

bool WriteProtectedFile(Dos& dos, std::string_view path, std::string_view contents) {
  // A read-only file could not be replaced. The attributes are set again after a failed write too,
  // since the result is only returned at the end.
  GiveAttributes(dos, path, ATTRIBUTE_NORMAL);
  const bool written = ReplaceWholeFile(dos, path, contents);
  GiveAttributes(dos, path, PROTECTED);
  return written;
}

}  // namespace

MonitorSettingsFile LoadMonitorSettings(Dos& dos) {
  std::array<uint8_t, MonitorSettingsFile::SIZE> stored = {};
  const DosFile file(dos, SETTINGS_PATH, FileAccess::READ);
  if (!file || !file.ReadAt(0, stored)) return {};
  return MonitorSettingsFile::Parse(stored).value_or(MonitorSettingsFile{});
}

FilePermissions LoadFilePermissions(Dos& dos) {
  const std::string file = ReadWholeFile(dos, PERMISSIONS_PATH).value_or("");
  // Loading also protects the file again if its attributes were changed.
  GiveAttributes(dos, PERMISSIONS_PATH, PROTECTED);
  return ParseFilePermissions(AsBytes(file));
}

bool SaveMonitorSettings(Dos& dos, const MonitorSettingsFile& settings) {
  return WriteProtectedFile(dos, SETTINGS_PATH, ByteView(settings.ChecksumAndScramble()).AsText());
}

bool SaveFilePermissions(Dos& dos, const FilePermissions& entries) {
  const std::string table = std::string(FILEPERM_MAGIC).append(ByteView(PermissionRecords(entries)).AsText());
  // Whatever follows the records is not ours, and stays.
  std::string contents = ReadWholeFile(dos, PERMISSIONS_PATH).value_or("");
  // The table covers the first 500 bytes: a file of 520 keeps its last 20, and an empty or shorter
  // one becomes just the table.
  return WriteProtectedFile(dos, PERMISSIONS_PATH, contents.replace(0, table.size(), table));
}

bool SaveMonitorConfiguration(Dos& dos, const MonitorConfiguration& configuration) {
  const bool permissionsSaved =
      !configuration.keptPermissions || SaveFilePermissions(dos, *configuration.keptPermissions);
  // The settings are saved on the left of the &&, so failed permissions cannot skip them.
  return SaveMonitorSettings(dos, configuration.monitorSettingsRecord) && permissionsSaved;
}

}  // namespace kavalon::tarnby
