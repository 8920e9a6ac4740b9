// Setup's two modal dialogs. Each gives none when it is cancelled or closed.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kavalon::setup {

enum ControlId {
  DRIVESELECT = 1100,
  ID_DRIVE_LIST = 1102,
  ID_DRIVE_OK = 1103,
  ID_DRIVE_CANCEL = 1300,

  GETSRCDIR = 9800,
  ID_SOURCE_PATH = 9801,
  ID_SOURCE_OK = 9803,
  ID_SOURCE_CANCEL = 9804,
};

// There is at least one drive.
std::optional<int> RunDriveSelectDialog(QWidget& owner, const std::vector<int>& drives);
std::optional<std::string> RunSourceDirectoryDialog(QWidget& owner);

}  // namespace kavalon::setup
