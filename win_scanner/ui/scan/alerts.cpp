/*
 * Lays out the dialogs in which a scan reports a virus, a dropper or a modified file and, where
 * there is a choice, waits for the answer. The base class sets a picture beside an empty column;
 * each constructor then fills that column from the scan's state and adds its buttons. An answer
 * button writes straight into the same state before closing the dialog, so the caller reads the
 * result there and not from exec().
 */
#include "win_scanner/ui/scan/alerts.h"

namespace kavalon::mirrow {
namespace {

constexpr int TEXT_WIDTH = 380;
constexpr int PICTURE_GAP = 10;

// The label's own font is copied and only its weight changed, so family and size stay those of the
// dialog.
TextLabel* NewLines(ControlId id, std::string_view text, bool bold) {
  auto* label = WithId(id, new WrappedLabel(text, TEXT_WIDTH));
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

AlertDialog::AlertDialog(QWidget* owner, const Package& package, std::string_view caption, Glyph picture)
    : MirrowDialog(owner, package, caption) {
  auto* row = new QHBoxLayout;
  row->addWidget(new PicturePanel({picture}));
  row->addSpacing(PICTURE_GAP);
  row->addLayout(lines_);
  lines_->setAlignment(Qt::AlignVCenter);
  Column().addLayout(row);
  // The dialog keeps to the size its contents ask for. Lines that derived constructors add later
  // make it grow, and the user cannot resize it.
  Column().setSizeConstraint(QLayout::SetFixedSize);
}

// Three lines read as one sentence, with the file and the virus in bold around the plain "is
// infected by".
void AlertDialog::AddInfection(const ScanRunState& run) {
  lines_->addWidget(NewLines(IDC_ALERT_FILE, run.eventFile, true));
  lines_->addWidget(NewLines(IDC_INFECTED_BY, "is infected by", false));
  lines_->addWidget(NewLines(IDC_ALERT_VIRUS, run.eventVirus, true));
}

void AlertDialog::AddQuestion(ControlId id, std::string_view text) {
  lines_->addWidget(NewLines(id, text, false));
}

// The buttons keep a reference to run.alertAnswer, so the state must outlive the dialog.
CScanAlertDlg::CScanAlertDlg(QWidget* owner, const Package& package, ScanRunState& run)
    : AlertDialog(owner, package, "Virus Alert !", Glyph::BUG) {
  AddInfection(run);
  AddButtonRow(
      {NewAnswerButton(IDC_CURE, "&Cure", Glyph::REMEDY, run.alertAnswer, AlertAnswer::CURE),
       NewAnswerButton(IDC_IGNORE_VIRUS, "&Ignore", Glyph::SKIP, run.alertAnswer, AlertAnswer::IGNORE),
       NewHelpButton(HELP_VIRUS_ALERT)});
}

// The state is const here: there is no answer to leave, only a notice to acknowledge.
CScanAlertDlgNoScan::CScanAlertDlgNoScan(QWidget* owner, const Package& package, const ScanRunState& run)
    : AlertDialog(owner, package, "Virus Alert !", Glyph::BUG) {
  AddInfection(run);
  AddButtonRow({NewOkButton([this] { accept(); }), NewHelpButton(HELP_VIRUS_NOTICE)});
}

CDropperDlg::CDropperDlg(QWidget* owner, const Package& package, ScanRunState& run)
    : AlertDialog(owner, package, "Rename or Delete?", Glyph::BUG) {
  using enum DropperAnswer;
  AddQuestion(IDC_DROPPER_TEXT, run.dropperText);
  AddButtonRow({NewAnswerButton(IDC_RENAME, "&Rename", Glyph::PENCIL, run.dropperAnswer, RENAME),
                NewAnswerButton(IDC_FDELETE, "&Delete", Glyph::CROSS, run.dropperAnswer, DELETE),
                NewHelpButton(HELP_DROPPER_ALERT)});
}

CModifyAlertDlg::CModifyAlertDlg(QWidget* owner, const Package& package, ScanRunState& run)
    : AlertDialog(owner, package, "Modified !", Glyph::WARNING) {
  using enum ModifiedAnswer;
  AddQuestion(IDC_MODIFIED_TEXT, run.modifiedText);
  // The preset answer decides the default button: if modifiedAnswer comes in as UPDATE, Update is
  // the one that Enter presses.
  AddButtonRow(
      {NewAnswerButton(IDC_RECONSTRUCT, "&Reconstruct", Glyph::UNDO, run.modifiedAnswer, RECONSTRUCT),
       NewAnswerButton(IDC_UPDATE, "&Update", Glyph::CHECK, run.modifiedAnswer, UPDATE),
       NewAnswerButton(IDC_IGNORE_CHANGE, "&Ignore", Glyph::SKIP, run.modifiedAnswer, IGNORE),
       NewHelpButton(HELP_MODIFIED_ALERT)});
}

}  // namespace kavalon::mirrow
