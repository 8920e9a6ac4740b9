/*
 * Brings the program up, runs it and turns the outcome into an exit code. Run shows the splash,
 * loads the virus data and the settings, and opens the frame. Then it either performs the one scan
 * named on the command line and returns, or connects the monitor and enters the event loop.
 * Failing to load virus data ends the start; missing settings files only bring a warning.
 */
#include "win_scanner/ui/mirrow_app.h"

#include <cstdlib>

#include "platform/desktop/message_box.h"
#include "win_scanner/ui/frame/main_frame.h"
#include "win_scanner/ui/view/about_box.h"

namespace kavalon::mirrow {
namespace {

void Warn(std::string_view text) { ShowMessageBox(nullptr, text, "Warning", MessageIcon::WARNING); }

}  // namespace

// Members are initialised in the order of their declaration, and the later ones need the earlier:
// dos_ goes into package_, whose paths go into configuration_ and scanner_. Reordering the
// declarations would break this.
CMirrowApp::CMirrowApp(int& argc, char** argv, Machine& machine)
    : DesktopApplication(argc, argv, "Mirrow"),
      machine_(machine),
      dos_(machine.NewDos(NameStyle::LONG)),
      package_{*dos_, PackagePaths(machine.ProgramPath(NameStyle::LONG))},
      configuration_(package_.paths),
      scanner_(machine, *dos_, package_.paths, configuration_.scan) {
  for (int index = 1; index < argc; ++index) commandLine_.ParseParam(argv[index]);
  DeferTermination([this] { monitor_.Resume(); });
}

// Defined here because deleting the frame needs the complete CMainFrame, which the header only
// declares.
CMirrowApp::~CMirrowApp() = default;

int CMirrowApp::Run() {
  if (!InitInstance()) return EXIT_FAILURE;
  if (commandLine_.StartDirectory()) return RunStartupScan() ? EXIT_SUCCESS : EXIT_FAILURE;
  OpenMonitorDevice();
  return exec();
}

bool CMirrowApp::InitInstance() {
  CAboutDlg(nullptr, package_, /*aboutIsSplash=*/true).exec();
  if (!PrepareForScanning()) {
    ShowMessageBox(nullptr, "Couldn't prepare for scanning. Command aborted.", "Preparation error",
                   MessageIcon::INFORMATION);
    return false;
  }
  // frame_ is declared last and so destroyed first, before the objects it refers to.
  frame_ = std::make_unique<CMainFrame>(package_, configuration_, scanner_, monitor_);
  frame_->show();
  return true;
}

bool CMirrowApp::PrepareForScanning() {
  if (const std::optional<std::string_view> error = scanner_.LoadVirusData()) {
    ShowMessageBox(nullptr, *error);
    return false;
  }
  if (!ReadOstrelIni(package_, configuration_.online)) {
    Warn("Couldn't find OSTREL.INI in KAVALON directory!  Using default options.");
  }
  if (!ReadMirrowIni(package_, configuration_)) {
    Warn("Couldn't find MIRROW.INI in KAVALON Directory!  Using default options.");
  }
  scanner_.OpenIntegrityControlFile();
  // Asked last, so that files restored while the data and settings were read are included.
  WarnOfRestoredFiles(nullptr, scanner_);
  return true;
}

bool CMirrowApp::RunStartupScan() {
  // Run has already checked that there is a start directory.
  return frame_->OpenScanWindow({.directory = *commandLine_.StartDirectory(), .closeWhenDone = true});
}

void CMirrowApp::OpenMonitorDevice() {
  if (monitor_.Open(machine_.Folder())) return;
  ShowMessageBox(frame_.get(), "Kavalon\xAE device driver has not been loaded", "Warning",
                 MessageIcon::WARNING);
}

}  // namespace kavalon::mirrow
