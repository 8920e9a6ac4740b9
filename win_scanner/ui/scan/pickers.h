// The dialogs that ask what to scan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win_scanner/ui/common/dialog.h"

namespace kavalon::mirrow {

// False, after telling the user, when the drive's root cannot be read.
bool CheckDriveReady(QWidget* owner, Dos& dos, int drive);

class drvdlg : public MirrowDialog {
 public:
  drvdlg(QWidget* owner, const Package& package);
  // None when cancelled.
  std::optional<int> DoModal();

 private:
  void AddDrive(int drive);
  void OnOk();

  ListBox* list_ = WithId(IDC_DRIVES, new ListBox);
  std::vector<int> drives_;  // one for each row
};

class DirectoryDlg : public MirrowDialog {
 public:
  DirectoryDlg(QWidget* owner, const Package& package);
  // None when cancelled or the drive is not ready. A root without directories is chosen without asking.
  std::optional<std::string> DoModal(int drive);

 private:
  // Enters the directory and answers how many subdirectories it has; none, and no change, when it cannot.
  std::optional<size_t> FillDirectoryList(const std::string& directory);

  LineLabel* selectedPath_ = WithId(IDC_SELECTED_PATH, new LineLabel);
  ListBox* list_ = WithId(IDC_DIRECTORIES, new ListBox);
};

}  // namespace kavalon::mirrow
