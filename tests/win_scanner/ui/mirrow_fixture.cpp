/*
 * Queues a user's steps against a prepared machine and then plays them on a running application.
 * The step methods only add to user; nothing happens until Run passes the application's Run to
 * user.Play. A test therefore queues its steps in the order the windows will appear, and the step
 * that leaves the program comes last.
 */
#include "tests/win_scanner/ui/mirrow_fixture.h"

#include "win_scanner/ui/mirrow_app.h"

namespace kavalon::mirrow {

MirrowTest::MirrowTest() {
  UseOffscreenDesktop();
  machine.AddFolderDrive('D');
  machine.SetProgram("C:\\KAVALON\\MIRROW.EXE");
  machine.CopyIn(PACKAGE_FOLDER, "C:\\KAVALON", {"KAVALON.CTL", "MIRROW.HLP", "MIRROW.CNT", "MIRROW.INI"});
  machine.PutText(OSTREL_INI, "[OnLine]\r\n");
}

void MirrowTest::Start() {
  user.At(SPLASH, [](const Window& splash) { splash.Press(Qt::Key_Escape); });
  user.Dismiss("Warning", "Kavalon® device driver has not been loaded");
}

void MirrowTest::Command(CommandId command) {
  user.At(FRAME, [command](const Window& frame) { frame.Command(command); });
}

void MirrowTest::ScanDrive(const std::string& drive) {
  Command(ID_TOOL_SCAN_DRIVE);
  user.At(DRIVE_PICKER, [drive](const Window& picker) { picker.DoubleClick(IDC_DRIVES, drive); });
}

void MirrowTest::AfterScan(const DesktopUser::Action& look) {
  user.When(
      SCAN_WINDOW, [](const Window& scan) { return scan.Shows(IDC_OK); }, look);
  user.At(SCAN_WINDOW, [](const Window& scan) { scan.Press(Qt::Key_Return); });
}

void MirrowTest::Save() {
  Command(ID_SAVE_CONFIGURATIONS);
  user.Dismiss("Success", "Configurations saved successfully.");
}

void MirrowTest::ExpectHelp(const std::string& title) {
  user.At("Mirrow Help", [title](const Window& help) {
    EXPECT_THAT(help.Message(), testing::StartsWith(title + "\n"));
    help.Close();
  });
}

int MirrowTest::Run(std::vector<std::string> arguments) {
  // The name goes in before any pointer is taken, because an insert could move the strings that
  // argv points into.
  arguments.insert(arguments.begin(), "MIRROW.EXE");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  int argc = static_cast<int>(argv.size());
  // Pushed after argc is taken, so the terminator is not counted: without arguments argc is 1 and
  // argv has two entries.
  argv.push_back(nullptr);

  CMirrowApp application(argc, argv.data(), machine.TheMachine());
  // Stays -1 unless application.Run returns, which makes the check in RunAndExit fail.
  int exitCode = -1;
  user.Play([&] { exitCode = application.Run(); });
  return exitCode;
}

void MirrowTest::RunAndExit() {
  Command(ID_EXIT);
  EXPECT_EQ(Run(), 0);
}

}  // namespace kavalon::mirrow
