// The about box, which is also the splash screen.
#pragma once

#include "win_scanner/ui/common/dialog.h"

namespace kavalon::mirrow {

class CAboutDlg : public MirrowDialog {
 public:
  // As a splash it has no frame and no button, and ends by itself.
  CAboutDlg(QWidget* owner, const Package& package, bool aboutIsSplash);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnCreditsDoubleClicked(Qt::KeyboardModifiers heldKeys);
};

}  // namespace kavalon::mirrow
