/*
 * Runs setup as a chain of commands on the event loop. WinMain opens the window and asks for
 * confirmation before the loop starts; then each command handled yields the next one to post, or
 * none, which ends the loop.
 */
#include "setup/ui/setup_app.h"

#include <QTimer>

#include "base/code_page.h"
#include "setup/package/install_list.h"

namespace kavalon::setup {
namespace {

std::string CommandLineOf(int argc, char** argv) {
  std::string line;
  // Joins the arguments with single blanks, so the quoting that held an argument together is lost.
  for (int index = 1; index < argc; ++index) line.append(index > 1 ? " " : "").append(argv[index]);
  return FromUtf8(CodePage::ANSI, line).value_or(line);
}

}  // namespace

SetupApp::SetupApp(int& argc, char** argv, Machine& machine, uint32_t packageSize)
    : DesktopApplication(argc, argv, "Setup"),
      dos_(machine.NewDos(NameStyle::LONG)),
      programManager_(machine, ApplicationsFolder(), {std::string(DOS_SCANNER_NAME)}),
      shell_(machine, programManager_),
      program_({machine, *dos_, window_, shell_, packageSize}, ParseCommandLine(CommandLineOf(argc, argv))) {
  // Closing a window must not end the loop; WNDPROC does that when no command follows.
  setQuitOnLastWindowClosed(false);
  DeferTermination([] {});
}

int SetupApp::WinMain() {
  window_.Open();
  if (program_.Confirm()) {
    PostCommand(COMMAND_START);
    exec();
  }
  return program_.ExitCode();
}

void SetupApp::PostCommand(SetupCommand command) {
  // A zero timer fires after the current handler has returned, so commands follow one another and
  // do not nest.
  QTimer::singleShot(0, &window_, [this, command] { WNDPROC(command); });
}

void SetupApp::WNDPROC(SetupCommand command) {
  if (const std::optional<SetupCommand> next = program_.OnCommand(command)) {
    PostCommand(*next);
  } else {
    exit();
  }
}

}  // namespace kavalon::setup
