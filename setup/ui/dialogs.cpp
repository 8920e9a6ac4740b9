/*
 * Asks for a drive or a directory in a modal dialog and returns the answer, or none if the dialog
 * was not accepted. Each public function describes its dialog in a DialogTemplate and makes the
 * input field; RunDialog builds the rest around it and waits for the user. The field becomes the
 * dialog's child, so the answer is read while the dialog is still in scope.
 */
#include "setup/ui/dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>

#include "base/dos_path.h"
#include "base/format.h"
#include "platform/desktop/ansi_text.h"
#include "platform/desktop/controls.h"

namespace kavalon::setup {
namespace {

constexpr int DIALOG_TOP = 130;
constexpr int PICTURE_GAP = 6;
constexpr int MIN_FIELD_WIDTH = 220;
constexpr int MAX_SOURCE_PATH = 29;

// Both dialogs are a picture beside one labelled field, with OK and Cancel.
struct DialogTemplate {
  ControlId id;
  const char* caption;
  const char* label;
  Picture picture;
  ControlId ok;
  ControlId cancel;
};

// The buttons become the dialog's children through the layout, so the dialog outlives the
// references in their lambdas.
void AddButtons(QDialog& dialog, QBoxLayout& column, const DialogTemplate& form) {
  auto* row = new QHBoxLayout;
  column.addLayout(row);
  QPushButton* ok = NewButton(form.ok, "OK", {Glyph::CHECK}, [&dialog] { dialog.accept(); });
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(NewButton(form.cancel, "Cancel", {Glyph::CROSS}, [&dialog] { dialog.reject(); }));
  // Makes the Enter key work as OK.
  ok->setDefault(true);
}

void CentreDialog(QDialog& dialog, const QWidget& owner) {
  // The position below is computed from the width, so the size has to be settled first.
  dialog.adjustSize();
  // A dialog is a window of its own and moves in screen coordinates. With an owner 640 wide and a
  // dialog 300 wide, its left edge lies 170 into the owner.
  dialog.move(owner.mapToGlobal(QPoint((owner.width() - dialog.width()) / 2, DIALOG_TOP)));
}

// The dialog takes the field over. True for OK.
bool RunDialog(QDialog& dialog, const DialogTemplate& form, QWidget* field) {
  WithId(form.id, &dialog)->setWindowTitle(form.caption);
  auto* body = new QHBoxLayout(&dialog);
  auto* column = new QVBoxLayout;
  // The dialog keeps to the size its layout asks for, and the user cannot change it.
  body->setSizeConstraint(QLayout::SetFixedSize);
  body->addWidget(new PicturePanel(form.picture));
  body->addSpacing(PICTURE_GAP);
  body->addLayout(column);
  column->addWidget(new TextLabel(form.label, field));
  column->addWidget(field);
  column->addStretch();
  column->addWidget(NewSeparator());
  AddButtons(dialog, *column, form);

  field->setMinimumWidth(MIN_FIELD_WIDTH);
  field->setFocus();
  // Comes after the contents are complete, since they decide the size. The parent must not be
  // null; both callers pass their owner to the dialog.
  CentreDialog(dialog, *dialog.parentWidget());
  return dialog.exec() == QDialog::Accepted;
}

void FillDriveList(QComboBox& list, const std::vector<int>& drives) {
  list.setIconSize({GLYPH_PIXELS, GLYPH_PIXELS});
  for (const int drive : drives) {
    // The drive number goes along as the item's data, so the result need not be parsed from the
    // text.
    list.addItem(IconOf({Glyph::HARD_DISK}), FromAnsi(Format("%c:", DriveLetter(drive))), drive);
  }
}

}  // namespace

std::optional<int> RunDriveSelectDialog(QWidget& owner, const std::vector<int>& drives) {
  const DialogTemplate form = {.id = DRIVESELECT,
                               .caption = "Select destination drive",
                               .label = "Destination Drive",
                               .picture = {Glyph::HARD_DISK, Glyph::SHIELD_BADGE},
                               .ok = ID_DRIVE_OK,
                               .cancel = ID_DRIVE_CANCEL};
  QDialog dialog(&owner);
  auto* list = WithId(ID_DRIVE_LIST, new QComboBox);
  FillDriveList(*list, drives);
  if (!RunDialog(dialog, form, list)) return std::nullopt;
  // The first drive is current from the start, as QComboBox selects the first item added. With an
  // empty list OK gives 0, the toInt() of an invalid QVariant.
  return list->currentData().toInt();
}

std::optional<std::string> RunSourceDirectoryDialog(QWidget& owner) {
  const DialogTemplate form = {.id = GETSRCDIR,
                               .caption = "Source directory ",
                               .label = "Enter source path where the remaining files available",
                               .picture = {Glyph::FOLDER, Glyph::LENS_BADGE},
                               .ok = ID_SOURCE_OK,
                               .cancel = ID_SOURCE_CANCEL};
  QDialog dialog(&owner);
  auto* path = WithId(ID_SOURCE_PATH, new TextEdit(MAX_SOURCE_PATH));
  if (!RunDialog(dialog, form, path)) return std::nullopt;
  // Handed on as the field gives it, with no check here that the directory exists.
  return path->Text();
}

}  // namespace kavalon::setup
