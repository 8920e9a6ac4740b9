#include "win_scanner/ui/common/dialog.h"

#include <utility>

#include "platform/desktop/ansi_text.h"
#include "platform/desktop/help_viewer.h"

namespace kavalon::mirrow {

MirrowDialog::MirrowDialog(QWidget* owner, const Package& package, std::string_view caption)
    : QDialog(owner), package_(package) {
  // Qt takes "[*]" in a title for a placeholder, and a pair of them for the text itself.
  setWindowTitle(FromAnsi(caption).replace("[*]", "[*][*]"));
}

QHBoxLayout* MirrowDialog::AddButtonRow(const std::vector<QPushButton*>& buttons) {
  column_->addWidget(NewSeparator());
  auto* row = new QHBoxLayout;
  column_->addLayout(row);
  row->addStretch();
  for (QPushButton* button : buttons) {
    const bool isDefault = button->isDefault();
    row->addWidget(button);
    // A dialog learns of its default button only once the button is its child.
    button->setDefault(false);
    button->setDefault(isDefault);
  }
  return row;
}

QPushButton* MirrowDialog::NewOkButton(std::function<void()> onClick, ControlId id) {
  QPushButton* button = NewButton(id, "OK", {Glyph::CHECK}, std::move(onClick));
  button->setDefault(true);
  return button;
}

QPushButton* MirrowDialog::NewCancelButton(ControlId id) {
  return NewButton(id, "Cancel", {Glyph::CROSS}, [this] { reject(); });
}

QPushButton* MirrowDialog::NewHelpButton(HelpContext context, ControlId id) {
  return NewButton(id, "&Help", {Glyph::QUESTION}, [this, context] { ShowHelp(context); });
}

void MirrowDialog::ShowHelp(HelpContext context) {
  WinHelp(this, package_.dos, package_.paths.BesideProgram(HELP_FILE_NAME), HELP_CONTEXT, context);
}

}  // namespace kavalon::mirrow
