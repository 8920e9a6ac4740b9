/*
 * Lets the user pick a drive, a directory or a file name, each in a window of its own. The drive
 * and directory dialogs share the Picker and differ in how they fill its list. Browsing really
 * changes the DOS current directory at each step, so the working directory is the selection, and
 * DirectorySelectDialog notes the former one first and goes back to it at the end.
 */
#include "dos_scanner/dialogs/selection_dialogs.h"

#include <algorithm>

#include "base/dos_path.h"
#include "base/format.h"
#include "dos_scanner/system/drives.h"
#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"

namespace kavalon::tarnby {
namespace {

constexpr WindowPlace PICKER_PLACE = {.top = 4, .left = 17, .height = 17, .width = 44};
// An item is a blank and then its name, whose first letter is its hot key.
constexpr int NAME_COLUMN = 1;
constexpr size_t MAX_DIRECTORY_ITEMS = 99;
constexpr std::string_view PARENT_ITEM = " ..";

// The list and the buttons that both pickers have.
struct Picker {
  Picker(WindowRecord& window, const char* helpContext)
      : list(DialogList(window, 2, 4, 11, 18)),
        buttons(ButtonColumn(window.ui, 4, 29, 4, {OK_BUTTON, CANCEL_BUTTON, HELP_BUTTON})),
        dialog{window, {&list, &buttons}, helpContext} {}

  PickList list;
  ButtonGroup buttons;
  // Points at the list and buttons of this very Picker, so a copy would still refer to the
  // controls of the first.
  Dialog dialog;
};

// Both in the order of DriveKind.
constexpr std::string_view DRIVE_KIND_NAMES[] = {"Hard-disk ", "Floppy    ", "Remote    "};
constexpr std::string_view DRIVE_KIND_GLYPHS[] = {HARD_DISK_PICTURE, FLOPPY_PICTURE, REMOTE_DRIVE_PICTURE};

std::string DriveKindText(DriveKind kind, DisplayClass displayClass) {
  // The arrays start at LOCAL_DISK, so ABSENT has no entry; BuildDriveList skips such drives
  // before it asks for a text.
  const int index = static_cast<int>(kind) - static_cast<int>(DriveKind::LOCAL_DISK);
  return std::string(displayClass == DISPLAY_VGA ? DRIVE_KIND_GLYPHS[index] : DRIVE_KIND_NAMES[index]);
}

void BuildDriveList(const TextUi& ui, const Dos& dos, PickList& list) {
  std::vector<std::string> items;
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
    const DriveKind kind = GetDriveKind(dos, drive);
    if (kind == DriveKind::ABSENT) continue;
    items.push_back(
        Format(" %c - %s ", DriveLetter(drive), DriveKindText(kind, ui.display.displayClass).c_str()));
    // Positions count from 1, so the size just after adding is this drive's item: with only A and
    // C present and C current, it is 2.
    if (drive == dos.CurrentDrive()) list.currentItem = static_cast<int>(items.size());
  }
  SetListItems(list, items, NAME_COLUMN);
}

// Lists the current directory. False when it has no subdirectories.
bool BuildDirectoryList(Dos& dos, PickList& list) {
  std::vector<std::string> items;
  if (!IsRoot(WorkingDirectory(dos))) items.emplace_back(PARENT_ITEM);
  // The sort below starts here, which keeps the parent item on top.
  const auto firstName = static_cast<ptrdiff_t>(items.size());
  // A listing that fails counts as an empty one, so the function then returns false.
  const DirectoryListing listing = ListDirectory(dos).value_or(DirectoryListing{});
  for (const std::string& name : listing.subdirectories) {
    // The limit includes the parent item. Names past it are dropped before the sort.
    if (items.size() < MAX_DIRECTORY_ITEMS) items.push_back(' ' + name);
  }
  std::sort(items.begin() + firstName, items.end());
  SetListItems(list, items, NAME_COLUMN);
  list.currentItem = 1;
  // Judged by the subdirectories and not by the items, so a directory that offers only the parent
  // also gives false.
  return !listing.subdirectories.empty();
}

void ShowSelectedDirectory(TextUi& ui, const Dos& dos) {
  const std::string label = "Selected directory > ";
  // What the label leaves of the screen line, less one column.
  const int width = SCREEN_COLUMNS - static_cast<int>(label.size()) - 1;
  ShowStatusLine(ui, label + ShortenPath(WorkingDirectory(dos), width));
}

bool BrowseDirectories(WindowRecord& window, Dos& dos) {
  Picker picker(window, "ScanDir");
  PickList& list = picker.list;
  list.changeHook = [&](const PickList&) { ShowSelectedDirectory(window.ui, dos); };
  // The result is ignored, so a starting directory without subdirectories is still shown and not
  // accepted at once.
  BuildDirectoryList(dos, list);
  return RunDialog(picker.dialog, [&](DialogEvent& event) {
    if (event.action != DialogAction::CHOOSE) return DialogVerdict::AS_USUAL;
    // Space takes the current directory without entering the highlighted one. Other ways of
    // choosing go on to enter it.
    if (window.ui.keyboard.lastKey == KEY_SPACE || list.items.empty()) return DialogVerdict::ACCEPT;
    event.nextFocus = event.control;
    // The substr drops the leading blank, so " .." becomes "..". event.item counts from 0, unlike
    // currentItem. If the change fails, the old list stays.
    if (!dos.ChangeDirectory(list.items[event.item].text.substr(NAME_COLUMN))) return DialogVerdict::STAY;
    // A directory with nothing below it ends the browsing and is the choice.
    if (!BuildDirectoryList(dos, list)) return DialogVerdict::ACCEPT;
    DrawControl(picker.dialog, event.control);
    return DialogVerdict::STAY;
  });
}

}  // namespace

DialogResult DriveSelectDialog(TextUi& ui, const Dos& dos, std::string& path) {
  const TextWindow window = OpenTextWindow(ui, PICKER_PLACE, ui.colours.dialog, " Drives ");
  if (!window) return DIALOG_NO_MEMORY;
  Picker picker(*window, "ScanDrive");
  BuildDriveList(ui, dos, picker.list);
  // An empty list counts as cancelled, which also protects the access to the current item below.
  if (!RunDialog(picker.dialog) || picker.list.items.empty()) return DIALOG_CANCEL;
  // The letter stands after the blank, so an item that begins " C - " gives "C:\".
  path = {picker.list.items[picker.list.currentItem - 1].text[NAME_COLUMN], ':', '\\'};
  return DIALOG_OK;
}

DialogResult DirectorySelectDialog(TextUi& ui, Dos& dos, std::string& path) {
  const TextWindow window = OpenTextWindow(ui, PICKER_PLACE, ui.colours.dialog, " Directory ");
  if (!window) return DIALOG_NO_MEMORY;
  const std::string formerDirectory = WorkingDirectory(dos);
  const bool chosen = EnterDirectory(dos, path) && BrowseDirectories(*window, dos);
  // Must be read before the next line leaves the chosen directory. On cancel the caller's path is
  // unchanged.
  if (chosen) path = WorkingDirectory(dos);
  EnterDirectory(dos, formerDirectory);
  return chosen ? DIALOG_OK : DIALOG_CANCEL;
}

std::optional<std::string> AskFileName(TextUi& ui, std::string_view title, std::string_view helpContext) {
  const TextWindow window = OpenTextWindow(ui, {11, 2, 7, 76}, ui.colours.dialog, title);
  if (!window) return std::nullopt;
  InputField name = {.row = 2, .column = 3, .length = 60, .label = "File Name :"};
  ButtonGroup buttons = ButtonRow(ui, 4, 14, 19, {OK_BUTTON, CANCEL_BUTTON, HELP_BUTTON});
  Dialog dialog{*window, {&name, &buttons}, std::string(helpContext)};
  // Accepting an empty field returns an empty string, which callers must tell apart from none.
  return RunDialog(dialog) ? std::optional(name.text) : std::nullopt;
}

}  // namespace kavalon::tarnby
