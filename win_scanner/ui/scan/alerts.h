// The four dialogs with which a scan stops to ask or to tell. Each reads its texts from the scan's state and
// leaves its answer there; closed without a button, it leaves the answer as it was.
#pragma once

#include "win_scanner/scan/scan_window.h"
#include "win_scanner/ui/common/dialog.h"

namespace kavalon::mirrow {

class AlertDialog : public MirrowDialog {
 protected:
  AlertDialog(QWidget* owner, const Package& package, std::string_view caption, Glyph picture);

  void AddInfection(const ScanRunState& run);
  void AddQuestion(ControlId id, std::string_view text);

  // The button of the answer that the scan has preset is the default one.
  template <typename Answer>
  QPushButton* NewAnswerButton(ControlId id, const char* word, Glyph picture, Answer& answer, Answer value) {
    QPushButton* button = NewButton(id, word, {picture}, [this, &answer, value] {
      answer = value;
      accept();
    });
    button->setDefault(answer == value);
    return button;
  }

 private:
  QVBoxLayout* lines_ = new QVBoxLayout;
};

class CScanAlertDlg : public AlertDialog {
 public:
  CScanAlertDlg(QWidget* owner, const Package& package, ScanRunState& run);
};

// For a virus that is found while curing is switched off.
class CScanAlertDlgNoScan : public AlertDialog {
 public:
  CScanAlertDlgNoScan(QWidget* owner, const Package& package, const ScanRunState& run);
};

class CDropperDlg : public AlertDialog {
 public:
  CDropperDlg(QWidget* owner, const Package& package, ScanRunState& run);
};

class CModifyAlertDlg : public AlertDialog {
 public:
  CModifyAlertDlg(QWidget* owner, const Package& package, ScanRunState& run);
};

}  // namespace kavalon::mirrow
