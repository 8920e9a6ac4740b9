/*
 * Lets the user edit which programs the monitor grants which permissions. CompatibilityDialog
 * loads the list when none is kept yet, opens the window and hands a copy to PermissionEditor.
 * There RunDialog passes each event to Handle, which changes the entries and redraws the controls
 * from them. The list's current item, counted from 1, decides which entry the name field and the
 * check boxes show. The edited copy replaces the kept one only when the dialog is accepted.
 */
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "dos_scanner/dialogs/dialog_parts.h"
#include "dos_scanner/dialogs/monitor_dialogs.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

// In the order in which the constructor gives the controls to the dialog. Events and DrawControl
// go by these positions.
enum Control { LIST, INPUT, PERMISSIONS, BUTTONS };
// The first three buttons in the constructor's order. OK, Cancel and Help need no name here, as
// Handle leaves them to the dialog's usual course.
enum Button { ADD, DELETE, APPLY };

constexpr int RIGHT_COLUMN = 31;
constexpr const char* PERMISSION_TEXTS[] = {
    "Can open other files           ", "Can be opened for modification ", "Can write to boot sector       ",
    "Can write to partition table   ", "Can format disks               ", "Can have parental permissions  ",
    "Can use undocumented DOS calls "};

// Bit 0 belongs to no box: item 0 has the value 2 and item 6, the last, 128.
constexpr uint16_t BitOfItem(size_t item) { return 1U << (item + 1); }

CheckGroup PermissionGroup() {
  CheckGroup group = {.caption = " Permissions "};
  // The seven boxes fill rows 6 to 12.
  for (int row = 6; const char* text : PERMISSION_TEXTS) group.items.push_back({text, row++, RIGHT_COLUMN});
  return group;
}

// Works on a copy of the permissions, which the caller takes when the dialog is accepted.
class PermissionEditor {
 public:
  // The dialog holds pointers to the controls and the change hook holds this object, so an editor
  // must stay where it was built.
  PermissionEditor(WindowRecord& window, FilePermissions entries, DosMonitor& monitor)
      : ui_(window.ui),
        monitor_(monitor),
        entries_(std::move(entries)),
        list_(DialogList(window, 2, 7, 10, 14)),
        buttons_(DialogButtons(ui_, 0, 0,
                               {{15, 4, "   Add   "},
                                {15, 15, "  Delete  "},
                                {17, 10, "  Apply  "},
                                {15, 36, OK_BUTTON},
                                {15, 50, CANCEL_BUTTON},
                                {17, 43, HELP_BUTTON}})),
        dialog_{window, {&list_, &input_, &checks_, &buttons_}, "FilePermissions"} {
    list_.listAllowDelete = true;
    list_.listAllowInsert = true;
    // Merely entering the list must leave a typed name for Ins to add.
    list_.changeHook = [this](const PickList& list) {
      if (list.currentItem != shownItem_) ShowPermissionEntry();
    };
  }

  std::optional<FilePermissions> Run() {
    DrawGroupBox(dialog_.window, ui_.colours.dialogLabel, " File name ", {2, 29, 3, 38});
    ShowEntries();
    if (!RunDialog(dialog_, [this](DialogEvent& event) { return Handle(event); })) return std::nullopt;
    return entries_;
  }

 private:
  DialogVerdict Handle(DialogEvent& event) {
    // Comes before all else, so the entries already hold the latest checks when Apply or OK is
    // pressed.
    if (event.control == PERMISSIONS) StorePermissionChecks();
    // Without a running monitor the dialog stays open and nothing is sent. Otherwise the entries
    // go to the monitor and the dialog is accepted, so the caller keeps the same list.
    if (event.Pressed(APPLY)) {
      if (!RequireRunningMonitor(ui_, monitor_)) return DialogVerdict::STAY;
      monitor_.PushPermissionsToMonitor(entries_);
      return DialogVerdict::ACCEPT;
    }
    const bool enteredName = event.action == DialogAction::ENTER && event.control == INPUT;
    // Enter in the name field and Ins do the same as the Add button.
    if (event.Pressed(ADD) || enteredName || event.action == DialogAction::INSERT) {
      AddPermissionEntry();
    } else if (event.Pressed(DELETE) || event.action == DialogAction::DELETE) {
      RemovePermissionEntry();
    } else if (event.action != DialogAction::CHOOSE || ui_.keyboard.lastKey == KEY_ENTER) {
      // A click in the list only picks the program whose permissions are to be edited.
      return DialogVerdict::AS_USUAL;
    }
    return DialogVerdict::STAY;
  }

  // Needs a list that is not empty; the callers check that first.
  FilePermission& Current() { return entries_[list_.currentItem - 1]; }

  void ShowEntries() {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const FilePermission& entry : entries_) names.push_back(entry.name);
    SetListItems(list_, names);
    DrawControl(dialog_, LIST);
    ShowPermissionEntry();
  }

  void ShowPermissionEntry() {
    // With no entries left, a default entry blanks the name and sets the boxes to its own bits.
    const FilePermission entry = entries_.empty() ? FilePermission{} : Current();
    // Noted here so that the change hook redraws only after a move to another item, which would
    // replace the typed name.
    shownItem_ = list_.currentItem;
    input_.text = entry.name;
    for (size_t i = 0; i < checks_.items.size(); ++i)
      checks_.items[i].state = (entry.bits & BitOfItem(i)) != 0;
    DrawControl(dialog_, INPUT);
    DrawControl(dialog_, PERMISSIONS);
  }

  void StorePermissionChecks() {
    if (entries_.empty()) return;
    // Built up again from zero, so that a box that has been cleared takes its bit away.
    Current().bits = 0;
    for (size_t i = 0; i < checks_.items.size(); ++i) {
      if (checks_.items[i].state) Current().bits |= BitOfItem(i);
    }
  }

  void AddPermissionEntry() {
    const std::string name(Trim(input_.text));
    // If GAME.EXE is listed, typing game.exe adds nothing.
    const bool listed = std::any_of(entries_.begin(), entries_.end(), [&](const FilePermission& entry) {
      return EqualsIgnoringCase(entry.name, name);
    });
    // An empty name, a duplicate and a full list are passed over without a message, and the typed
    // text stays in the field.
    if (name.empty() || listed || entries_.size() >= MAX_PERMITTED_PROGRAMS) return;
    entries_.push_back({name});
    // Items count from 1, so the size is the number of the new last entry: after a third is added,
    // item 3 is current and its boxes can be set at once.
    list_.currentItem = static_cast<int>(entries_.size());
    ShowEntries();
  }

  void RemovePermissionEntry() {
    if (entries_.empty()) return;
    // Item 2 is entry 1 of the vector.
    entries_.erase(entries_.begin() + list_.currentItem - 1);
    ShowEntries();
  }

  TextUi& ui_;
  DosMonitor& monitor_;
  FilePermissions entries_;
  PickList list_;
  InputField input_ = {3, RIGHT_COLUMN, PERMITTED_NAME_LENGTH, INPUT_TEXT, "Permitted file name "};
  CheckGroup checks_ = PermissionGroup();
  ButtonGroup buttons_;
  // Declared after the controls whose addresses it takes, as members are built in the order of
  // declaration.
  Dialog dialog_;
  // Zero is no item's number, so nothing counts as shown at first.
  int shownItem_ = 0;
};

}  // namespace

void CompatibilityDialog(TextUi& ui, Dos& dos, MonitorConfiguration& configuration, DosMonitor& monitor) {
  // A reference into the configuration: a list once loaded or accepted stays there, and the next
  // opening starts from it instead of loading again.
  std::optional<FilePermissions>& kept = configuration.keptPermissions;
  if (!kept) kept = LoadFilePermissions(dos);
  const TextWindow window = OpenTextWindow(ui, {3, 4, 20, 71}, ui.colours.dialog, " Compatibility options ");
  if (!window) return;
  // The editor gets a copy of the list, so cancelling leaves the kept one as it was.
  if (auto accepted = PermissionEditor(*window, *kept, monitor).Run()) kept = std::move(accepted);
}

}  // namespace kavalon::tarnby
