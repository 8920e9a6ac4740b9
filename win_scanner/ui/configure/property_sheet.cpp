/*
 * Builds a tabbed dialog over the shared configuration and, on OK, has its pages store what they
 * show. Only pages that the user has seen take part, so an unseen page is neither checked nor
 * stored.
 */
#include "win_scanner/ui/configure/property_sheet.h"

#include "win_scanner/ui/configure/pages.h"

namespace kavalon::mirrow {
namespace {

constexpr QSize SHEET_SIZE(560, 330);

}  // namespace

CPropSht::CPropSht(QWidget* owner, const Package& package, Configuration& configuration, MonitorLink& monitor,
                   SheetPage firstPage)
    : MirrowDialog(owner, package, "Kavalon\xAE Configurations"),
      tabs_{{new ReportPage(package, configuration), "Scan/Report", HELP_REPORT_PAGE},
            {new FilesPage(configuration.scan), "Files to Scan", HELP_FILES_PAGE},
            {new FilesToSkip(configuration.scan), "Files/Dirs to Skip", HELP_SKIPS_PAGE},
            {new OnLineScanPage(package, configuration, monitor), "Online Scanning", HELP_ONLINE_PAGE}} {
  // One index serves the tab widget, tabs_ and SheetPage alike, so their orders must agree:
  // FILES_TO_SKIP is 2 and opens the third tab.
  for (const Tab& tab : tabs_) tabWidget_->addTab(tab.page, tab.title);
  tabWidget_->setCurrentIndex(static_cast<int>(firstPage));
  tabs_[tabWidget_->currentIndex()].wasShown = true;
  connect(tabWidget_, &QTabWidget::currentChanged, this, [this](int index) {
    if (isVisible()) tabs_[index].wasShown = true;
  });

  Column().addWidget(tabWidget_);
  AddButtonRow({NewOkButton([this] { OnOk(); }, IDOK), NewCancelButton(IDCANCEL),
                NewButton(IDHELP, "&Help", {Glyph::QUESTION},
                          [this] { ShowHelp(tabs_[tabWidget_->currentIndex()].help); })});
  resize(SHEET_SIZE);
}

void CPropSht::OnOk() {
  for (const Tab& tab : tabs_) {
    if (!tab.wasShown) continue;
    // A page that refuses a value does so in view, and stays there.
    tabWidget_->setCurrentWidget(tab.page);
    // The first refusal ends the loop with the sheet still open; accept() is reached only when
    // each shown page has agreed.
    if (!tab.page->OnApply()) return;
  }
  accept();
}

}  // namespace kavalon::mirrow
