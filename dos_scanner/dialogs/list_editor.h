// A list of texts with an input field and the buttons Add and Delete, as three Configure dialogs have it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos_scanner/dialogs/dialog_parts.h"

namespace kavalon::tarnby {

constexpr const char* ADD_BUTTON = "    Add   ";
constexpr const char* DELETE_BUTTON = "  Delete  ";

struct ListEditorLayout {
  std::string_view listTitle;
  int listWidth = 0;
  std::string_view inputCaption;
  int inputRow = 0;
  int inputLength = 0;
};

class ListEditor {
 public:
  // The buttons begin with Add and Delete.
  ListEditor(WindowRecord& window, const ListEditorLayout& layout, ButtonGroup buttons, size_t capacity);

  // Runs the dialog, with any further controls after the buttons. The entries change only when it is
  // accepted.
  bool Edit(std::vector<std::string>& entries, std::string_view helpContext,
            const std::vector<DialogControl>& furtherControls = {});

 private:
  DialogVerdict Handle(Dialog& dialog, DialogEvent& event);
  void AddListEntry(Dialog& dialog);
  void RemoveListEntry(Dialog& dialog);
  void EntriesToListItems();

  WindowRecord& window_;
  PickList list_;
  InputField input_;
  ButtonGroup buttons_;
  size_t capacity_;
  std::vector<std::string> entries_;
};

}  // namespace kavalon::tarnby
