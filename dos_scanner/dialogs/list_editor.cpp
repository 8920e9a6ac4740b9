/*
 * Lets the user edit a list of texts in a modal dialog, working on the copy in entries_. Handle
 * turns buttons and keys into additions and removals; each changes entries_ first, then rebuilds
 * the visible items from it and redraws. Edit copies the result back to the caller on acceptance.
 */
#include "dos_scanner/dialogs/list_editor.h"

#include <algorithm>
#include <utility>

#include "base/dos_path.h"
#include "base/text.h"
#include "dos_scanner/settings/settings.h"
#include "textui/windows/frames.h"

namespace kavalon::tarnby {
namespace {

// These are positions in the control list that Edit builds, and those of Button are positions in
// the button group, so the orders must agree.
enum Control { LIST, INPUT, BUTTONS };
enum Button { ADD, DELETE };

constexpr int VISIBLE_ROWS = 7;
constexpr int LEFT_COLUMN = 2;

}  // namespace

ListEditor::ListEditor(WindowRecord& window, const ListEditorLayout& layout, ButtonGroup buttons,
                       size_t capacity)
    : window_(window),
      list_(DialogList(window, 1, LEFT_COLUMN, VISIBLE_ROWS, layout.listWidth)),
      input_{.row = layout.inputRow, .column = LEFT_COLUMN + 1, .length = layout.inputLength},
      buttons_(std::move(buttons)),
      capacity_(capacity) {
  list_.title = layout.listTitle;
  list_.listAllowDelete = true;
  list_.listAllowInsert = true;
  // The frame starts one row above the input field and is three rows high, which leaves exactly
  // the field's row inside it.
  DrawGroupBox(window, window.ui.colours.dialogLabel, layout.inputCaption,
               {layout.inputRow - 1, LEFT_COLUMN, 3, layout.listWidth + 2});
}

bool ListEditor::Edit(std::vector<std::string>& entries, std::string_view helpContext,
                      const std::vector<DialogControl>& furtherControls) {
  entries_ = entries;
  EntriesToListItems();
  Dialog dialog{window_, {&list_, &input_, &buttons_}, std::string(helpContext)};
  // Further controls go to the end, at index 3 and up, so that LIST, INPUT and BUTTONS keep their
  // values.
  dialog.controls.insert(dialog.controls.end(), furtherControls.begin(), furtherControls.end());
  if (!RunDialog(dialog, [&](DialogEvent& event) { return Handle(dialog, event); })) return false;
  entries = entries_;
  return true;
}

DialogVerdict ListEditor::Handle(Dialog& dialog, DialogEvent& event) {
  // Enter in the input field adds the text instead of having its usual effect on the dialog.
  const bool enteredText = event.action == DialogAction::ENTER && event.control == INPUT;
  if (event.Pressed(ADD) || enteredText || event.action == DialogAction::INSERT) {
    AddListEntry(dialog);
  } else if (event.Pressed(DELETE) || event.action == DialogAction::DELETE) {
    RemoveListEntry(dialog);
  } else if (event.action != DialogAction::CHOOSE) {
    // CHOOSE does not get here: it changes nothing and falls through to STAY, so choosing an entry
    // does not end the dialog.
    return DialogVerdict::AS_USUAL;
  }
  event.nextFocus = event.control;
  return DialogVerdict::STAY;
}

void ListEditor::AddListEntry(Dialog& dialog) {
  const std::string_view text = Trim(input_.text);
  const bool listed = std::any_of(entries_.begin(), entries_.end(), [text](const std::string& entry) {
    return EqualsIgnoringCase(entry, text);
  });
  // A refused text stays in the field, where the user can correct it.
  if (text.empty() || listed || entries_.size() >= capacity_ || !IsStorableValue(text)) return;

  // `text` is only a view, so the entry is copied out before input_.text is cleared.
  entries_.emplace_back(text);
  // currentItem counts from 1, so the new size selects the entry just added.
  list_.currentItem = static_cast<int>(entries_.size());
  input_.text.clear();
  EntriesToListItems();
  DrawControl(dialog, LIST);
  DrawControl(dialog, INPUT);
}

void ListEditor::RemoveListEntry(Dialog& dialog) {
  if (entries_.empty()) return;
  // Item 3 of the list is element 2 here. The entry is found by position, because the list may
  // show a shortened text.
  entries_.erase(entries_.begin() + list_.currentItem - 1);
  EntriesToListItems();
  DrawControl(dialog, LIST);
}

void ListEditor::EntriesToListItems() {
  std::vector<std::string> shown;
  shown.reserve(entries_.size());
  // Only the displayed text is shortened to the list's width; entries_ keeps the full one.
  for (const std::string& entry : entries_) shown.push_back(ShortenPath(entry, list_.width));
  SetListItems(list_, shown);
}

}  // namespace kavalon::tarnby
