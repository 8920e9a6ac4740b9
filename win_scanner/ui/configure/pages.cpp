/*
 * Builds the configuration pages from the settings in memory and carries the user's choices back.
 * The report page and the on-line page do so in OnApply: they get a checked choice from their
 * ReportGroup, have the name tested against the other report's, and then store everything, so a
 * false return leaves the settings untouched. The list pages instead change their settings list at
 * each Add or Delete. Nothing here writes an INI file, but the on-line page also passes its
 * settings to the monitor.
 */
#include "win_scanner/ui/configure/pages.h"

#include <QGridLayout>
#include <algorithm>

#include "platform/desktop/message_box.h"
#include "win_scanner/ui/configure/report_group.h"

namespace kavalon::mirrow {
namespace {

constexpr int PICTURE_GAP = 6;

// The size message admits values from 1. ReportPage::OnApply raises 1 to 4 to
// MIN_SCAN_REPORT_SIZE_IN_KB, which is 5, instead of refusing them.
constexpr ReportGroup::Wording SCAN_REPORT = {
    .generateLabel = "&Generate Report",
    .sizeLabel = "Report file size limit (in KB)",
    .nameId = IDC_REPORT_NAME,
    .sizeId = IDC_REPORT_SIZE,
    .badSize = {"Report file size limit is invalid\nValid range is between 1 and 999", "Limit Error"},
    .badName = {"Report file name is invalid", "FileName Error"},
};

constexpr ReportGroup::Wording ONLINE_REPORT = {
    .generateLabel = "&Generate report",
    .sizeLabel = "Report file size limit (in  KB)",
    .nameId = IDC_ONLINE_REPORT_NAME,
    .sizeId = IDC_ONLINE_REPORT_SIZE,
    .badSize = {"Ostrel report file size limit is invalid\nValid range is between 1 and 999", "Limit error"},
    .badName = {"Ostrel report file name is invalid", "File name error"},
};

// The button has no parent yet; the layout that it is later added to gives it one.
template <typename Button>
Button* NewChoice(ControlId id, const char* text, bool checked) {
  auto* button = WithId(id, new Button(text));
  button->setChecked(checked);
  return button;
}

// The first two choices in the left column, the others in the right one.
QGroupBox* NewChoiceGroup(const char* title, const std::vector<QAbstractButton*>& choices) {
  // The box becomes the parent of the choices. Qt lets radio buttons with the same parent exclude
  // each other, so two that are alternatives must go into the same group.
  auto* group = new QGroupBox(title);
  auto* grid = new QGridLayout(group);
  int index = 0;
  for (QAbstractButton* choice : choices) {
    // Fills downwards: choices 0 to 3 land in (row, column) (0, 0), (1, 0), (0, 1) and (1, 1).
    grid->addWidget(choice, index % 2, index / 2);
    ++index;
  }
  return group;
}

// Shows the fault, if there is one, before it returns false. The test may create the report file,
// so call this when the name is about to be stored, not while it is being typed.
bool AcceptReportName(QWidget* page, const Package& package, ReportOwner owner, std::string_view name,
                      std::string_view otherName) {
  const std::optional<std::string> fault = ValidateReportFileNames(package, owner, name, otherName);
  if (fault) ShowMessageBox(page, *fault, "File name error", MessageIcon::STOP);
  return !fault;
}

}  // namespace

// Puts the picture at the left and beside it the column, which the derived pages fill in their own
// constructors.
PropertyPage::PropertyPage(const Picture& picture) {
  auto* row = new QHBoxLayout(this);
  row->addWidget(new PicturePanel(picture));
  row->addSpacing(PICTURE_GAP);
  row->addLayout(column_);
}

ReportPage::ReportPage(const Package& package, Configuration& configuration)
    : PropertyPage({Glyph::PAGE, Glyph::GEAR_BADGE}), package_(package), configuration_(configuration) {
  const ScanSettings& scan = configuration.scan;
  const bool enhanced = scan.normalScanType == ScanType::ALL_FILES;
  vaccinate_ = NewChoice<QCheckBox>(IDC_VACCINATE, "Cure viruses", scan.vaccinate);
  scanWithPause_ = NewChoice<QCheckBox>(IDC_SCAN_WITH_PAUSE, "Prompt before action", scan.scanWithPause);
  enhanced_ = NewChoice<QRadioButton>(IDC_ENHANCED_SCANNING, "Enhanced Scanning", enhanced);
  // Needs no member: as the two radio buttons exclude each other, enhanced_ alone tells OnApply
  // which one is chosen.
  auto* normal = NewChoice<QRadioButton>(IDC_NORMAL_SCANNING, "Normal Scanning", !enhanced);
  maintainHistory_ = NewChoice<QCheckBox>(IDC_MAINTAIN_HISTORY, "Maintain History", scan.maintainHistory);
  // The history box is shown within the report group, but the page keeps the pointer, as OnApply
  // reads the box itself.
  report_ = new ReportGroup(SCAN_REPORT, {scan.generateReport, scan.reportFileName, scan.sizeLimitInKb},
                            maintainHistory_);
  Column().addWidget(NewChoiceGroup("Scanning", {vaccinate_, scanWithPause_, enhanced_, normal}));
  Column().addWidget(report_, 1);
}

bool ReportPage::OnApply() {
  const std::optional<ReportChoice> report = report_->CheckedChoice();
  if (!report) return false;
  ScanSettings& scan = configuration_.scan;
  // With the report switched off, the name is not validated, and the stored name and limit stay
  // for the time when it is switched on again.
  if (report->generate) {
    // This is the monitor's name as last stored, not what its page may show at the moment. A name
    // that the monitor still holds is therefore refused until the on-line page has been applied
    // with another one.
    const std::string& other = configuration_.online.reportFileName;
    if (!AcceptReportName(this, package_, ReportOwner::MIRROW, report->name, other)) return false;
    scan.reportFileName = report->name;
    // Raised now as it would be at the next start, so that the page never shows a limit that does not last.
    scan.sizeLimitInKb = std::max(report->sizeInKb, MIN_SCAN_REPORT_SIZE_IN_KB);
  }
  scan.generateReport = report->generate;
  scan.maintainHistory = maintainHistory_->isChecked();
  scan.vaccinate = vaccinate_->isChecked();
  scan.scanWithPause = scanWithPause_->isChecked();
  scan.normalScanType = enhanced_->isChecked() ? ScanType::ALL_FILES : ScanType::MODIFIED_FILES;
  return true;
}

OnLineScanPage::OnLineScanPage(const Package& package, Configuration& configuration, MonitorLink& monitor)
    : PropertyPage({Glyph::SHIELD, Glyph::GEAR_BADGE}),
      package_(package),
      configuration_(configuration),
      monitor_(monitor) {
  const OnlineSettings& online = configuration.online;
  const bool cures = online.operation == OnlineOperation::CURE;
  cure_ = NewChoice<QRadioButton>(IDC_ONLINE_CURE, "Cure viruses", cures);
  auto* deny = NewChoice<QRadioButton>(IDC_ONLINE_DENY_ACCESS, "Deny access to file", !cures);
  prompt_ = NewChoice<QCheckBox>(IDC_ONLINE_PROMPT, "Prompt before action", online.prompt);
  report_ = new ReportGroup(ONLINE_REPORT,
                            {online.generateReport, online.reportFileName, online.reportFileSizeInKb});
  Column().addWidget(NewChoiceGroup("On Virus Detection", {cure_, deny, prompt_}));
  Column().addWidget(report_, 1);
}

bool OnLineScanPage::OnApply() {
  const std::optional<ReportChoice> report = report_->CheckedChoice();
  if (!report) return false;
  OnlineSettings& online = configuration_.online;
  if (report->generate) {
    const std::string& other = configuration_.scan.reportFileName;
    if (!AcceptReportName(this, package_, ReportOwner::OSTREL, report->name, other)) return false;
    // The monitor looks in \KAVALON only for a bare name, so it gets any other in full.
    const bool isBare = IsPlainFileName(report->name);
    // With the program on C, "OST.LOG" is stored as it is, but "LOGS\OST.LOG" as
    // "C:\KAVALON\LOGS\OST.LOG".
    online.reportFileName = isBare ? report->name : package_.paths.ReportPath(report->name);
    // Not raised as on the report page: the monitor's minimum is 1, which is also where the range
    // in the page's message begins.
    online.reportFileSizeInKb = report->sizeInKb;
  }
  online.generateReport = report->generate;
  online.operation = cure_->isChecked() ? OnlineOperation::CURE : OnlineOperation::DENY_ACCESS;
  online.prompt = prompt_->isChecked();
  // Comes last, so that the monitor gets the complete new settings, and gets none from a page that
  // was refused.
  monitor_.SetSettings(online);
  return true;
}

// The rows are sorted, while the settings list keeps the order of adding. A row number is thus no
// index into entries_, and deleting goes by the text.
ListPage::ListPage(const Picture& picture, const Wording& wording, ControlId listId, SettingsList& entries)
    : PropertyPage(picture), entries_(entries) {
  for (const std::string& entry : entries) list_->InsertSorted(entry);
  list_->setCurrentRow(0);
  // Ignored makes the layout disregard the list's own size hint: long entries do not widen the
  // page, and the list takes the room that the stretch of row 1 and column 0 leaves it.
  list_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto* grid = new QGridLayout;
  grid->addWidget(new TextLabel(wording.introduction), 0, 0, 1, 2);
  grid->addWidget(WithId(listId, list_), 1, 0);
  grid->addWidget(NewButton(IDC_DELETE, "&Delete", {Glyph::MINUS}, [this] { OnDeleteClicked(); }), 1, 1,
                  Qt::AlignTop);
  grid->addWidget(new TextLabel(wording.addLabel), 2, 0);
  newEntry_->OnEnter([this] { OnAddClicked(); });
  grid->addWidget(newEntry_, 3, 0);
  grid->addWidget(NewButton(IDC_ADD, "&Add", {Glyph::PLUS}, [this] { OnAddClicked(); }), 3, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  Column().addLayout(grid);
}

void ListPage::OnAddClicked() {
  const std::string entry = newEntry_->Text();
  // An entry that differs from an existing one just in case also ends here, with list, selection
  // and typed text left as they are.
  if (!AppendSettingsListEntry(entry, entries_)) return;
  list_->setCurrentRow(list_->InsertSorted(entry));
  // The text stays in the field, selected and with the focus, so that typing the next entry
  // replaces it.
  newEntry_->selectAll();
  newEntry_->setFocus();
}

void ListPage::OnDeleteClicked() {
  const int row = list_->SelectedRow();
  // Negative when no row is selected, as in an empty list.
  if (row < 0) return;
  // Has to come before the row goes, as the entry is found by the row's text.
  RemoveSettingsListEntry(list_->TextOf(row), entries_);
  // takeItem detaches the item and leaves it to the caller to delete.
  delete list_->takeItem(row);
}

// The page works on includeFileSpecs itself, not on a copy, so a change is in the scan settings at
// once.
FilesPage::FilesPage(ScanSettings& settings)
    : ListPage({Glyph::PAGES, Glyph::PLUS_BADGE},
               {"Files to scan besides programs and documents, such as *.SYS", "Add to List"},
               IDC_FILES_TO_SCAN, settings.includeFileSpecs) {}

// The same for the exclusions, which WriteMirrowIni later writes as ExcludeFilePath lines.
FilesToSkip::FilesToSkip(ScanSettings& settings)
    : ListPage({Glyph::FOLDER, Glyph::BARRED_BADGE},
               {"Files and directories to leave out, such as *.DOC or C:\\TEMP", "Add to list"},
               IDC_FILES_TO_SKIP, settings.excludeFilePaths) {}

}  // namespace kavalon::mirrow
