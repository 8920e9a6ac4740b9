// The scan screen's button bar. It never waits: the walk polls it between files.
#pragma once

#include "textui/controls/button_bar.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

enum class ScanChoice { NONE = -1, SKIP_THIS_DIR = 1, SKIP_SUB_DIRS = 2, SKIP_FILES = 3, CANCEL = 4 };

class ScanButtons {
 public:
  explicit ScanButtons(WindowRecord& screenFrame);
  ScanButtons(const ScanButtons&) = delete;
  ScanButtons& operator=(const ScanButtons&) = delete;

  void ShowScanButtons();
  // Deals with a waiting key or click, if there is one. Ctrl+C and Abort count as Cancel.
  ScanChoice ReadScanButtonChoice();

 private:
  ScanChoice ReadKey();
  ScanChoice ReadMouse();
  ScanChoice MoveFocus(int button);
  ScanChoice Press(int button);
  void Draw(ButtonFocusMode mode, ControlFlags flags);

  TextUi& ui_;
  ButtonGroup buttons_;
  Dialog dialog_;
};

}  // namespace kavalon::tarnby
