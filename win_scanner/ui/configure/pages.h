// The four pages of the configuration sheet.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

#include "win_scanner/online/monitor_link.h"
#include "win_scanner/ui/common/dialog.h"

namespace kavalon::mirrow {

class ReportGroup;

class PropertyPage : public QWidget {
 public:
  // Stores what the page shows. False, after a message and with nothing stored, when a value is refused.
  virtual bool OnApply() = 0;

 protected:
  explicit PropertyPage(const Picture& picture);
  // The space beside the picture.
  QVBoxLayout& Column() { return *column_; }

 private:
  QVBoxLayout* column_ = new QVBoxLayout;
};

class ReportPage : public PropertyPage {
 public:
  ReportPage(const Package& package, Configuration& configuration);
  bool OnApply() override;

 private:
  const Package& package_;
  Configuration& configuration_;
  QCheckBox* vaccinate_;
  QCheckBox* scanWithPause_;
  QRadioButton* enhanced_;
  QCheckBox* maintainHistory_;
  ReportGroup* report_;
};

class OnLineScanPage : public PropertyPage {
 public:
  OnLineScanPage(const Package& package, Configuration& configuration, MonitorLink& monitor);
  // Also sends the settings to the monitor.
  bool OnApply() override;

 private:
  const Package& package_;
  Configuration& configuration_;
  MonitorLink& monitor_;
  QRadioButton* cure_;
  QCheckBox* prompt_;
  ReportGroup* report_;
};

// Add and Delete change the list at once, so there is nothing to apply and nothing for Cancel to undo.
class ListPage : public PropertyPage {
 public:
  bool OnApply() override { return true; }

 protected:
  struct Wording {
    const char* introduction;
    const char* addLabel;
  };

  ListPage(const Picture& picture, const Wording& wording, ControlId listId, SettingsList& entries);

 private:
  void OnAddClicked();
  void OnDeleteClicked();

  SettingsList& entries_;
  ListBox* list_ = new ListBox;
  TextEdit* newEntry_ = WithId(IDC_NEW_ENTRY, new TextEdit(MAX_LIST_ENTRY_LENGTH));
};

class FilesPage : public ListPage {
 public:
  explicit FilesPage(ScanSettings& settings);
};

class FilesToSkip : public ListPage {
 public:
  explicit FilesToSkip(ScanSettings& settings);
};

}  // namespace kavalon::mirrow
