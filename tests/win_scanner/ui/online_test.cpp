/*
 * Runs Mirrow beside a live monitor and checks what passes between them: detections on their way
 * to the online window and the log, settings on their way to the monitor, and its suspension while
 * a scan window is open. SetUp starts the monitor before the test queues its steps, and the steps
 * trigger detections by opening infected files through the host's file system.
 */
#include <csignal>
#include <fstream>

#include "base/dos_path.h"
#include "platform/dos/directory_walk.h"
#include "tests/support/monitor/running_monitor.h"
#include "tests/win_scanner/ui/mirrow_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr const char* ONLINE_WINDOW = "Kavalon Online Scanning";

class WithTheMonitor : public MirrowTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_FUSE();
    // Without a prompt and with curing on, opening an infected file is enough to have it cured.
    InstallMonitor(machine, {.prompt = false, .cure = true});
    for (const char* path : {"C:\\CURED.EXE", "C:\\DENIED.EXE", "D:\\GAME.EXE"}) {
      machine.Put(path, CurableSpecimen(program));
    }
    // Started only once the specimens are in place; a test that adds more while it runs uses
    // PutUnseen.
    monitor.emplace(machine);
    // Takes the place of Start, which would also wait for the driver warning.
    user.At(SPLASH, [](const Window& splash) { splash.Close(); });
  }

  // As any other program would, through the monitor's hook.
  bool Opens(const std::string& path) { return std::ifstream(machine.HostPath(path)).is_open(); }

  // Waits for at least count rows, since an event may reach the window some time after the file
  // was opened.
  void WhenRows(size_t count, const DesktopUser::Action& action) {
    user.When(
        ONLINE_WINDOW, [count](const Window& online) { return online.Rows(IDC_EVENTS).size() >= count; },
        action);
  }

  std::optional<RunningMonitor> monitor;
};

TEST_F(WithTheMonitor, ItsDetectionsAppearAndAChangedSettingReachesIt) {
  // More than one read of the queue can take.
  user.At(FRAME, [this](const Window&) {
    // Each path has 107 characters, so the 26 detections carry 2782 characters of paths.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string path = "C:\\" + std::string(100, letter) + ".EXE";
      PutUnseen(machine, path, CurableSpecimen(program));
      EXPECT_TRUE(Opens(path));
    }
  });
  Command(ID_VIEW_ONLINE);
  user.At(ONLINE_WINDOW, [this](const Window&) { EXPECT_TRUE(Opens("C:\\CURED.EXE")); });
  // Exactly one row may be there: the 26 detections made before the window opened must not show up
  // in it.
  WhenRows(1, [](const Window& online) {
    EXPECT_THAT(online.Rows(IDC_EVENTS),
                ElementsAre(StartsWith("C:\\CURED.EXE|Test.Append|File vaccinated successfully.|")));
    EXPECT_EQ(online.Text(IDC_ONLINE_EVENT_FILE), "C:\\CURED.EXE");
    EXPECT_EQ(online.Text(IDC_INFECTED) + online.Text(IDC_CLEANED) + online.Text(IDC_USER_ALLOWED), "1 1 0 ");
    online.Click(IDC_CLOSE);
  });

  Command(ID_CONFIGURE_ONLINE);
  // Confirmed with OK but not saved, and yet the next open must already be refused.
  user.Click(SHEET, IDC_ONLINE_DENY_ACCESS);
  user.Click(SHEET, IDOK);
  Command(ID_TOOL_VIEW_ONLINE);
  user.At(ONLINE_WINDOW, [this](const Window& online) {
    EXPECT_EQ(online.Text(IDC_INFECTED), "0 ");
    EXPECT_FALSE(Opens("C:\\DENIED.EXE"));
  });
  WhenRows(1, [this](const Window& online) {
    EXPECT_EQ(online.Text(IDC_EVENT_ACTION), "Access to file denied.");
    EXPECT_EQ(online.Text(IDC_INFECTED), "2 ");
    // Mirrow outlives its monitor.
    monitor->Stop(SIGTERM);
    online.Press(Qt::Key_Escape);
  });
  // The monitor has stopped by now, so saving and leaving must both work without it.
  Save();
  RunAndExit();
  EXPECT_EQ(machine.Get("C:\\CURED.EXE"), program);
}

TEST_F(WithTheMonitor, ASavedSettingReachesItAndItsLogCanBeViewed) {
  machine.MakeDirectory("C:\\KAVALON\\LOGS");
  Command(ID_CONFIGURE_ONLINE);
  user.At(SHEET, [](const Window& sheet) {
    // A relative name in small letters; the viewer's title below has it under C:\KAVALON and in
    // capitals.
    sheet.Type(IDC_ONLINE_REPORT_NAME, "logs\\my finds.log");
    sheet.Click(IDOK);
  });
  Save();
  user.At(FRAME, [this](const Window& frame) {
    EXPECT_TRUE(Opens("D:\\GAME.EXE"));
    frame.Command(ID_VIEW_ONLINE_REPORT);
  });
  user.At("View - C:\\KAVALON\\LOGS\\MY FINDS.LOG", [](const Window& viewer) {
    EXPECT_THAT(viewer.Rows(IDC_VIEWED_TEXT), testing::Contains("FileName      :    D:\\GAME.EXE"));
    viewer.Close();
  });
  RunAndExit();
}

TEST_F(WithTheMonitor, ALogNameTooLongForTheSettingsBlockReachesItWholeWhenSaved) {
  // 5 + 120 + 4 = 129 characters.
  const std::string name = "LOGS\\" + std::string(120, 'L') + ".LOG";
  machine.MakeDirectory("C:\\KAVALON\\LOGS");
  Command(ID_CONFIGURE_ONLINE);
  user.At(SHEET, [&](const Window& sheet) {
    sheet.Type(IDC_ONLINE_REPORT_NAME, name);
    sheet.Click(IDOK);
  });
  // Opened between OK and Save, when the long name has not reached the monitor, so this detection
  // goes to OSTREL.LOG.
  user.At(FRAME, [this](const Window&) { EXPECT_TRUE(Opens("D:\\GAME.EXE")); });
  Save();
  user.At(FRAME, [this](const Window&) { EXPECT_TRUE(Opens("C:\\CURED.EXE")); });
  RunAndExit();
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\OSTREL.LOG"), HasSubstr("D:\\GAME.EXE"));
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\" + name),
              AllOf(HasSubstr("C:\\CURED.EXE"), Not(HasSubstr("GAME"))));
  // One file only, so a log begun under a shortened name would be noticed.
  EXPECT_THAT(ListDirectory(machine.TheDos(NameStyle::LONG), "C:\\KAVALON\\LOGS\\*.*")->files,
              ElementsAre(FileNameOf(name)));
}

TEST_F(WithTheMonitor, AScanSuspendsItUntilItsWindowCloses) {
  ScanDrive("D:");
  user.At(VIRUS_ALERT, [this](const Window& alert) {
    EXPECT_TRUE(monitor->IsSuspended());
    alert.Click(IDC_CURE);
  });
  AfterScan([this](const Window&) { EXPECT_TRUE(monitor->IsSuspended()); });
  // This step gets its turn after AfterScan has closed the scan window, which is what ends the
  // suspension.
  user.At(FRAME, [this](const Window&) { EXPECT_FALSE(monitor->IsSuspended()); });
  RunAndExit();
}

class SignalDuringAScan : public WithTheMonitor, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAScan, testing::Values(SIGTERM, SIGKILL));

// SIGKILL cannot be caught, so in that case no code of the killed process can resume the monitor.
TEST_P(SignalDuringAScan, ResumesTheMonitorAndAnswersNoQuestion) {
  ScanDrive("D:");
  user.At(VIRUS_ALERT, [](const Window&) { std::raise(GetParam()); });
  // The child is a plain fork, which shares this machine and this monitor.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(Run(), testing::KilledBySignal(GetParam()), "");
  // The monitor may notice the child's death a little later, hence the wait.
  EXPECT_TRUE(WaitUntil([this] { return !monitor->IsSuspended(); }));
  // Stopped before the file is compared, so that its curing on open cannot change the result.
  monitor->Stop(SIGTERM);
  EXPECT_EQ(machine.Get("D:\\GAME.EXE"), CurableSpecimen(program));
}

}  // namespace
}  // namespace kavalon::mirrow
