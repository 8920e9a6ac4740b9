/*
 * Lets the user pick a drive, and a directory on a given drive. drvdlg lists the drives whose type
 * is in a table and answers a drive number; DirectoryDlg starts at the root of such a drive and
 * answers a path. The directory dialog keeps its place in the DOS working directory, not in a
 * member: opening a row enters that directory, the names in the list are relative to it, and
 * DoModal reads its answer back from there. Whatever changes the working directory while the
 * dialog is up therefore changes the answer.
 */
#include "win_scanner/ui/scan/pickers.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "platform/desktop/message_box.h"
#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"

namespace kavalon::mirrow {
namespace {

constexpr QSize DRIVE_PICKER_SIZE(330, 260);
constexpr QSize DIRECTORY_PICKER_SIZE(380, 380);

struct DriveKind {
  DriveType type;
  const char* name;
  Glyph picture;
};

// A CD-ROM is not offered.
constexpr DriveKind DRIVE_KINDS[] = {
    {DriveType::REMOVABLE, "Floppy Disk", Glyph::FLOPPY_DISK},
    {DriveType::FIXED, "Hard Disk", Glyph::HARD_DISK},
    {DriveType::REMOTE, "Network Drive", Glyph::NETWORK_DISK},
};

}  // namespace

bool CheckDriveReady(QWidget* owner, Dos& dos, int drive) {
  if (ListDirectory(dos, RootOf(drive) + "*.*")) return true;
  ShowMessageBox(owner, "Critical error: Drive not ready", "Drive error", MessageIcon::WARNING);
  return false;
}

drvdlg::drvdlg(QWidget* owner, const Package& package) : MirrowDialog(owner, package, "Select a drive") {
  for (int drive = 0; drive < DRIVE_COUNT; ++drive) AddDrive(drive);
  // Has to follow the filling of the list. Without rows nothing gets selected, and OnOk then does
  // nothing.
  list_->setCurrentRow(0);
  connect(list_, &QListWidget::itemDoubleClicked, this, &drvdlg::OnOk);
  Column().addWidget(new TextLabel("&Drive", list_));
  Column().addWidget(list_);
  AddButtonRow({NewOkButton([this] { OnOk(); }), NewCancelButton(), NewHelpButton(HELP_DRIVE_PICKER)});
  resize(DRIVE_PICKER_SIZE);
}

std::optional<int> drvdlg::DoModal() {
  if (exec() != Accepted) return std::nullopt;
  // A row number is not a drive number: if only drives 0, 2 and 4 were listed, row 1 answers 2.
  // OnOk accepts only with a row selected, so there is an entry to read.
  return drives_[list_->SelectedRow()];
}

void drvdlg::AddDrive(int drive) {
  Dos& dos = ThePackage().dos;
  // The types in the table differ, so a drive matches at most once. Without a match it gets
  // neither a row nor an entry in drives_, which keeps the two in step.
  for (const DriveKind& kind : DRIVE_KINDS) {
    if (kind.type != dos.TypeOfDrive(drive)) continue;
    std::string label = kind.type == DriveType::FIXED ? dos.VolumeLabel(drive).value_or("") : "";
    // A hard disk C labelled DATA reads " C: [Hard Disk] ( DATA )". Without a label the
    // parentheses go too.
    if (!label.empty()) label = Format("( %s )", label.c_str());
    list_->AddString(Format(" %c: [%s] %s", DriveLetter(drive), kind.name, label.c_str()),
                     IconOf({kind.picture}));
    drives_.push_back(drive);
  }
}

void drvdlg::OnOk() {
  if (list_->SelectedRow() >= 0) accept();
}

DirectoryDlg::DirectoryDlg(QWidget* owner, const Package& package)
    : MirrowDialog(owner, package, "Select a directory") {
  selectedPath_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  selectedPath_->setMargin(3);
  connect(list_, &QListWidget::doubleClicked, this, [this](const QModelIndex& index) {
    // A count of 0 means there is nothing further to open, so the directory just entered is the
    // choice. A failed fill has no value, which does not equal 0, and the dialog stays open.
    if (FillDirectoryList(list_->TextOf(index.row())) == 0U) accept();
  });
  Column().addWidget(new TextLabel("Selected Path"));
  Column().addWidget(selectedPath_);
  Column().addWidget(new TextLabel("&Directory", list_));
  Column().addWidget(list_);
  Column().addWidget(
      new TextLabel("Double-click a directory to open it, or to scan it when it holds\n"
                    "no directory. OK scans the selected path."));
  AddButtonRow({NewOkButton([this] { accept(); }), NewCancelButton(), NewHelpButton(HELP_DIRECTORY_PICKER)});
  resize(DIRECTORY_PICKER_SIZE);
}

std::optional<std::string> DirectoryDlg::DoModal(int drive) {
  Dos& dos = ThePackage().dos;
  if (!CheckDriveReady(parentWidget(), dos, drive)) return std::nullopt;
  // Filling comes before exec(), so that the list is ready when the dialog appears and a root with
  // nothing to choose from never shows it.
  if (FillDirectoryList(RootOf(drive)).value_or(0) == 0) return RootOf(drive);
  if (exec() != Accepted) return std::nullopt;
  return WorkingDirectory(dos);
}

std::optional<size_t> DirectoryDlg::FillDirectoryList(const std::string& directory) {
  Dos& dos = ThePackage().dos;
  std::optional<DirectoryListing> listing = ListDirectory(dos, JoinPath(directory, "*.*"));
  // Both the listing and the entering must succeed before the label or the list is touched.
  if (!listing || !EnterDirectory(dos, directory)) return std::nullopt;
  std::vector<std::string>& names = listing->subdirectories;
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ToUpper(a) < ToUpper(b); });

  // Read back from DOS because the argument may be relative: ".." opened in C:\GAMES\DOOM shows
  // C:\GAMES.
  const std::string path = WorkingDirectory(dos);
  selectedPath_->SetText(path);
  list_->clear();
  if (!IsRoot(path)) list_->AddString("..", IconOf({Glyph::FOLDER, Glyph::UP_BADGE}));
  const QIcon folder = IconOf({Glyph::FOLDER});
  for (const std::string& name : names) list_->AddString(name, folder);
  list_->setCurrentRow(0);
  // The ".." row is left out of the count, so a directory that shows only that row still answers
  // 0.
  return names.size();
}

}  // namespace kavalon::mirrow
