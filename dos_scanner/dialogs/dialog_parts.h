// What the scanner's dialogs are put together from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/controls/dialog_loop.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

enum DialogResult { DIALOG_OK = 30001, DIALOG_CANCEL = 30002, DIALOG_NO_MEMORY = 30003 };

void SetButtonColours(const TextUi& ui, ButtonGroup& group);
// A group in the dialog colours, with its origin at that place of the window.
ButtonGroup DialogButtons(const TextUi& ui, int row, int column, std::vector<ButtonEntry> entries);
// Buttons side by side, `step` columns apart, or one under the other, `step` rows apart.
ButtonGroup ButtonRow(const TextUi& ui, int row, int column, int step, const std::vector<std::string>& texts);
ButtonGroup ButtonColumn(const TextUi& ui, int row, int column, int step,
                         const std::vector<std::string>& texts);

// A list of plain texts, with its frame's corner at that place of the window.
PickList DialogList(const WindowRecord& window, int row, int column, int rows, int width);
// Gives it a scroll bar when they do not all fit.
void SetListItems(PickList& list, const std::vector<std::string>& texts, int hotKeyColumn = NO_HOT_KEY);

// What the user made of `original`; none when it was left alone. A field shows only so much of a long text,
// and must not shorten it for that.
std::optional<std::string> EditedText(const InputField& field, std::string_view original);

}  // namespace kavalon::tarnby
