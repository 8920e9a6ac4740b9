// The read-only viewer of reports and settings files, and the dialog that asks for any other file.
#pragma once

#include <string>

#include "win_scanner/ui/common/dialog.h"

namespace kavalon::mirrow {

struct ViewedText;

class ViewFile : public MirrowDialog {
 public:
  ViewFile(QWidget* owner, const Package& package, std::string path, HelpContext viewHelpContext);
  // A file that cannot be read gets a message box in place of the viewer.
  void DoModal();

 private:
  void ShowText(const ViewedText& text);

  std::string sharedViewPath_;
  ListBox* list_ = WithId(IDC_VIEWED_TEXT, new ListBox);
  TextLabel* note_ = new TextLabel;
};

class AnyFile : public MirrowDialog {
 public:
  AnyFile(QWidget* owner, const Package& package);

 private:
  void ViewChosenFile();

  TextEdit* name_;
};

}  // namespace kavalon::mirrow
