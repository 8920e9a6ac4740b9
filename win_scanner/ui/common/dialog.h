// What Mirrow's dialogs have in common: buttons with a picture and a word, their row, and help.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/desktop/controls.h"
#include "win_scanner/settings/configuration.h"
#include "win_scanner/ui/common/ids.h"

namespace kavalon::mirrow {

constexpr std::string_view HELP_FILE_NAME = "MIRROW.HLP";

class MirrowDialog : public QDialog {
 protected:
  MirrowDialog(QWidget* owner, const Package& package, std::string_view caption);

  const Package& ThePackage() const { return package_; }
  // The dialog's parts, from top to bottom.
  QVBoxLayout& Column() { return *column_; }
  // A line, and under it the buttons at the right. Returns their row.
  QHBoxLayout* AddButtonRow(const std::vector<QPushButton*>& buttons);

  // This one is the default button.
  static QPushButton* NewOkButton(std::function<void()> onClick, ControlId id = IDC_OK);
  QPushButton* NewCancelButton(ControlId id = IDC_CANCEL);
  QPushButton* NewHelpButton(HelpContext context, ControlId id = IDC_MYHELP);
  void ShowHelp(HelpContext context);

 private:
  const Package& package_;
  QVBoxLayout* column_ = new QVBoxLayout(this);
};

}  // namespace kavalon::mirrow
