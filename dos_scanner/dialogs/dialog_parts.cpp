/*
 * Builds the controls that the scanner's dialogs share, as plain values in the dialog colours of
 * the TextUi. The row and column builders space their texts out and pass them to DialogButtons,
 * which sets the colours. EditedText serves the way back, from an input field to a setting.
 */
#include "dos_scanner/dialogs/dialog_parts.h"

#include <utility>

namespace kavalon::tarnby {
namespace {

// Offsets are relative to the group's origin, so the first button sits on it; a column step of 14
// gives 0, 14, 28. One of the two steps is 0 for a straight row or column.
std::vector<ButtonEntry> SpacedButtons(int rowStep, int columnStep, const std::vector<std::string>& texts) {
  std::vector<ButtonEntry> entries;
  for (const std::string& text : texts) {
    const int place = static_cast<int>(entries.size());
    entries.push_back({place * rowStep, place * columnStep, text});
  }
  return entries;
}

}  // namespace

void SetButtonColours(const TextUi& ui, ButtonGroup& group) { group.colours = ui.colours.dialogButtons; }

ButtonGroup DialogButtons(const TextUi& ui, int row, int column, std::vector<ButtonEntry> entries) {
  ButtonGroup group = {.row = row, .column = column, .entries = std::move(entries)};
  SetButtonColours(ui, group);
  return group;
}

ButtonGroup ButtonRow(const TextUi& ui, int row, int column, int step,
                      const std::vector<std::string>& texts) {
  return DialogButtons(ui, row, column, SpacedButtons(0, step, texts));
}

ButtonGroup ButtonColumn(const TextUi& ui, int row, int column, int step,
                         const std::vector<std::string>& texts) {
  return DialogButtons(ui, row, column, SpacedButtons(step, 0, texts));
}

// The window's own position is added here, whereas button groups keep positions relative to the
// window.
PickList DialogList(const WindowRecord& window, int row, int column, int rows, int width) {
  return {.row = window.top + row,
          .column = window.left + column,
          .rows = rows,
          .width = width,
          .colours = window.ui.colours.dialogList,
          .listShowSeparatorText = true};
}

void SetListItems(PickList& list, const std::vector<std::string>& texts, int hotKeyColumn) {
  list.items.clear();
  for (const std::string& text : texts) list.items.push_back({.text = text, .hotKeyColumn = hotKeyColumn});
  // With 7 rows, 7 texts need no bar and 8 do. cmp_greater compares the unsigned size with the
  // signed row count without a conversion.
  list.scrollBar = std::cmp_greater(texts.size(), list.rows);
}

std::optional<std::string> EditedText(const InputField& field, std::string_view original) {
  if (field.text == original || field.text == original.substr(0, field.length)) return std::nullopt;
  return field.text;
}

}  // namespace kavalon::tarnby
