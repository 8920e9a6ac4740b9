/*
 * Runs the installed Tarnby in a tmux terminal beside a live monitor, and checks that the monitor
 * is suspended while Tarnby's question stands and watches again afterwards, whether Tarnby was
 * answered or killed. Each test calls BeginScan first, since that fills the terminal and leaves
 * the question open for the test to deal with.
 */
#include "tests/support/console/tmux_terminal.h"
#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

class WithTarnby : public OstrelTest {
 protected:
  // Returns with Tarnby asking about a specimen that the monitor would not have let it open.
  void BeginScan() {
    machine.Put("C:\\GAMES\\CHESS.EXE", infected);
    machine.CopyIn(PACKAGE_FOLDER, "C:\\KAVALON");
    Start(SILENT_DENY);
    const Command command = machine.CommandOf({driveC / "KAVALON/TARNBY.EXE", "C:\\GAMES", "/NOMEM"});
    terminal.emplace(TerminalLaunch{command.arguments, command.environment, command.workingDirectory});
    terminal->WaitFor("Windows is running in the background.");
    EXPECT_FALSE(monitor->IsSuspended());
    terminal->Press({"Enter"});
    terminal->WaitFor("Infected by Test.Append virus.");
    EXPECT_TRUE(monitor->IsSuspended());
  }

  std::optional<TmuxTerminal> terminal;
};

TEST_F(WithTarnby, ItWarnsOfWindowsAndSuspendsTheMonitorForItsScan) {
  BeginScan();
  terminal->WaitFor("Vaccinate");
  terminal->Press({"Enter"});
  EXPECT_TRUE(WaitUntil([&] { return !monitor->IsSuspended(); }));
  EXPECT_EQ(machine.Get("C:\\GAMES\\CHESS.EXE"), clean);
  terminal.reset();
}

TEST_F(WithTarnby, TheMonitorWatchesAgainWhenItIsKilledInMidScan) {
  BeginScan();
  // SIGKILL cannot be caught, so Tarnby gets no chance to resume the monitor on its way out.
  terminal->Signal(SIGKILL);
  terminal->WaitForExit();
  EXPECT_TRUE(WaitUntil([&] { return !monitor->IsSuspended(); }));
  EXPECT_FALSE(OpenAndRead(driveC / "GAMES/CHESS.EXE"));
}

}  // namespace
}  // namespace kavalon
