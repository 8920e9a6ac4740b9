/*
 * Shows a text file in a read-only list, and asks for a file name when the user wants one of his
 * own choice. ViewFile::DoModal loads the whole text first and opens the viewer only if that
 * worked; otherwise a message box is all that appears. AnyFile hands the typed name to the same
 * viewer.
 */
#include "win_scanner/ui/view/viewers.h"

#include <utility>

#include "base/format.h"
#include "platform/desktop/message_box.h"
#include "win_scanner/viewer/viewed_text.h"

namespace kavalon::mirrow {
namespace {

constexpr QSize VIEWER_SIZE(680, 460);
constexpr int MAX_PATH_LENGTH = 299;
constexpr int NAME_FIELD_WIDTH = 360;
// At this distance the colons of a scan report stand under one another.
constexpr size_t TAB_COLUMNS = 9;

std::string TitleOf(const Package& package, const std::string& path) {
  return path == package.paths.LastScanReport() ? "View - Last Scan Report"
                                                : Format("View - %s", path.c_str());
}

std::string ExpandTabs(std::string_view row) {
  std::string expanded;
  for (const char c : row) {
    if (c == '\t') {
      // Counts from the expanded text, as earlier tabs have already moved the columns. After "ab"
      // a tab adds 9 - 2 = 7 spaces; at a multiple of 9 it adds a full 9, so there is never less
      // than one.
      expanded.append(TAB_COLUMNS - expanded.size() % TAB_COLUMNS, ' ');
    } else {
      expanded += c;
    }
  }
  return expanded;
}

}  // namespace

ViewFile::ViewFile(QWidget* owner, const Package& package, std::string path, HelpContext viewHelpContext)
    : MirrowDialog(owner, package, TitleOf(package, path)), sharedViewPath_(std::move(path)) {
  QFont fixed = font();
  fixed.setFamily("Liberation Mono");
  fixed.setStyleHint(QFont::Monospace);
  list_->setFont(fixed);
  Column().addWidget(list_);
  // The note sits to the left of the buttons and stays empty unless ShowText cuts the file short.
  AddButtonRow({NewOkButton([this] { accept(); }), NewHelpButton(viewHelpContext)})->insertWidget(0, note_);
  resize(VIEWER_SIZE);
}

void ViewFile::DoModal() {
  const ViewedText text = LoadViewedText(ThePackage().dos, sharedViewPath_);
  if (text.outcome == ViewedText::Outcome::CANNOT_OPEN) {
    ShowMessageBox(parentWidget(), Format("Unable to open file %s ", sharedViewPath_.c_str()),
                   "File open error!", MessageIcon::WARNING);
  } else if (text.outcome == ViewedText::Outcome::CANNOT_READ) {
    // Rows read before the failure are not shown.
    ShowMessageBox(parentWidget(), Format("Unable to open %s ", sharedViewPath_.c_str()));
  } else {
    ShowText(text);
  }
}

void ViewFile::ShowText(const ViewedText& text) {
  for (const std::string& row : text.rows) list_->AddString(ExpandTabs(row));
  list_->setCurrentRow(0);
  if (text.outcome == ViewedText::Outcome::TOO_MANY_ROWS)
    ShowMessageBox(parentWidget(), "Insufficient memory");
  // Blank rows are not part of this limit, so the list may hold more rows than the number in the
  // note.
  if (text.outcome == ViewedText::Outcome::TOO_MANY_LINES) {
    note_->SetText(Format("Only the first %zu lines are shown.", MAX_VIEWED_LINES));
  }
  exec();
}

AnyFile::AnyFile(QWidget* owner, const Package& package)
    : MirrowDialog(owner, package, "View File"),
      name_(WithId(IDC_FILE_TO_VIEW, new TextEdit(MAX_PATH_LENGTH))) {
  name_->setMinimumWidth(NAME_FIELD_WIDTH);
  Column().addWidget(new TextLabel("File Name to View"));
  Column().addWidget(name_);
  AddButtonRow({NewOkButton([this] { ViewChosenFile(); }), NewCancelButton(), NewHelpButton(HELP_ANY_FILE)});
  Column().setSizeConstraint(QLayout::SetFixedSize);
}

void AnyFile::ViewChosenFile() {
  // Accepting only hides this dialog, so name_ can still be read below. The viewer gets the parent
  // as its owner, since this dialog is no longer on screen.
  accept();
  ViewFile(parentWidget(), ThePackage(), name_->Text(), HELP_ANY_FILE).DoModal();
}

}  // namespace kavalon::mirrow
