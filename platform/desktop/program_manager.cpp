/*
 * Runs strings of bracketed commands that write and remove desktop entry files. Execute hands the
 * whole string to RunAll, which cuts out one command at a time for Run to carry out, and
 * acknowledges once with the joint result. A group exists only as a piece of its items' file
 * names, so creating or showing one just sets the current group. That stays set from one string to
 * the next, and AddItem and DeleteItem build their file names from it.
 */
#include "platform/desktop/program_manager.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <utility>

#include "base/code_page.h"
#include "base/text.h"
#include "platform/desktop/desktop_entry.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SERVICE_NAME = "PROGMAN";
constexpr const char* ENTRY_EXTENSION = ".desktop";
constexpr int MACHINE_TAG_LENGTH = 8;

// It holds neither a separator of paths nor the hyphen that parts the pieces of an entry's file name.
std::string FileNamePiece(std::string_view name) {
  std::string piece = ToLower(name);
  for (char& character : piece) {
    if (!IsLetter(character) && !IsDigit(character)) character = '_';
  }
  return piece;
}

// The first 8 hex digits of a SHA-256 over the folder's path. Nothing else goes into it, so a
// later run finds the entries of an earlier one.
std::string TagOf(const fs::path& machineFolder) {
  const QByteArray digest = QCryptographicHash::hash(machineFolder.native(), QCryptographicHash::Sha256);
  return digest.toHex().left(MACHINE_TAG_LENGTH).toStdString();
}

// QSaveFile puts the new text in place only at commit, so a failed write leaves an old entry
// whole. A folder that could not be made shows when the file is opened.
bool SaveFile(const fs::path& path, const std::string& text) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  QSaveFile file(QFile::decodeName(path.c_str()));
  return file.open(QIODevice::WriteOnly) && std::cmp_equal(file.write(text.c_str()), text.size()) &&
         file.commit();
}

bool RemoveIfThere(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  return !error;
}

}  // namespace

fs::path ApplicationsFolder() {
  if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") && qEnvironmentVariableIsEmpty("HOME")) return {};
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation))
      .toStdString();
}

ProgramManager::ProgramManager(Machine& machine, fs::path applicationsFolder,
                               std::set<std::string> textModePrograms)
    : machine_(machine),
      folder_(std::move(applicationsFolder)),
      textModePrograms_(std::move(textModePrograms)) {}

bool ProgramManager::Serves(std::string_view application, std::string_view topic) const {
  return !folder_.empty() && EqualsIgnoringCase(application, SERVICE_NAME) &&
         EqualsIgnoringCase(topic, SERVICE_NAME);
}

void ProgramManager::Execute(std::string_view commands, const Acknowledge& acknowledge) {
  acknowledge(RunAll(commands));
}

// What earlier commands did stays done when a later one fails. An empty string fails too, as the
// loop's body runs at least once.
bool ProgramManager::RunAll(std::string_view commands) {
  constexpr std::string_view COMMAND_END = ")]";
  do {
    commands = TrimLeft(commands);
    // For "[DeleteItem(Help)]" open is 11 and close is 16: the name is the 10 characters from 1,
    // the argument the 4 from 12, and 18 are then removed. A missing "(" gives npos, which is
    // greater than close and so is refused below.
    const size_t open = commands.find('(');
    const size_t close = commands.find(COMMAND_END);
    if (!commands.starts_with('[') || close == std::string_view::npos || open > close) return false;
    std::vector<std::string_view> arguments = Split(commands.substr(open + 1, close - open - 1), ',');
    for (std::string_view& argument : arguments) argument = Trim(argument);
    if (!Run(Trim(commands.substr(1, open - 1)), arguments)) return false;
    commands.remove_prefix(close + COMMAND_END.size());
  } while (!Trim(commands).empty());
  return true;
}

bool ProgramManager::Run(std::string_view name, const std::vector<std::string_view>& arguments) {
  const auto is = [name](std::string_view known) { return EqualsIgnoringCase(name, known); };
  if (arguments.empty() || arguments.front().empty() || arguments.back().empty()) return false;
  if (is("CreateGroup") || is("ShowGroup")) {
    currentGroup_ = arguments.front();
    return true;
  }
  if (is("DeleteGroup")) return DeleteGroup(arguments.front());
  if (currentGroup_.empty()) return false;
  if (is("DeleteItem")) return DeleteItem(arguments.front());
  // A comma inside the command line or the title makes a third argument, and the command is
  // refused.
  return is("AddItem") && arguments.size() == 2 && AddItem(arguments.front(), arguments.back());
}

bool ProgramManager::AddItem(std::string_view commandLine, std::string_view title) {
  const std::optional<HostCommand> command = HostCommandOf(machine_, commandLine);
  if (!command) return false;
  const DesktopEntry entry = {
      .title = ToUtf8(CodePage::ANSI, title),
      .command = *command,
      .machineFolder = machine_.Folder(),
      .needsTerminal = textModePrograms_.contains(ToUpper(command->program.filename().native()))};
  const std::optional<std::string> text = entry.Text();
  return text && SaveFile(FileOf(title), *text);
}

bool ProgramManager::DeleteItem(std::string_view title) { return RemoveIfThere(FileOf(title)); }

bool ProgramManager::DeleteGroup(std::string_view group) {
  const std::string prefix = FileNamePrefixOf(group);
  bool allGone = true;
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
    const fs::path& file = entry->path();
    if (file.filename().native().starts_with(prefix) && file.extension() == ENTRY_EXTENSION) {
      // The removal stands first, so that after one failure the other files are still tried.
      allGone = RemoveIfThere(file) && allGone;
    }
  }
  // Without the folder there are no items, so the group counts as gone.
  return allGone && (!error || error == std::errc::no_such_file_or_directory);
}

// The closing hyphen keeps group "a" from matching the files of group "ab", since no piece can
// hold a hyphen.
std::string ProgramManager::FileNamePrefixOf(std::string_view group) const {
  return "kavalon-" + TagOf(machine_.Folder()) + "-" + FileNamePiece(group) + "-";
}

fs::path ProgramManager::FileOf(std::string_view title) const {
  return folder_ / (FileNamePrefixOf(currentGroup_) + FileNamePiece(title) + ENTRY_EXTENSION);
}

}  // namespace kavalon
