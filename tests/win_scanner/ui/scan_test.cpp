/*
 * Runs scans of drive D: from the menu and answers the alerts they raise, then compares the rows,
 * counters, reports and files that result. An alert holds the scan still, so AtNextVirus uses it
 * to reach the scan window in the middle of a scan, and AfterScan looks at the same window at the
 * end. The steps run inside RunAndExit, so whatever they capture by reference has to live until it
 * returns, and the files on the drive are compared after that.
 */
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <ctime>

#include "tests/win_scanner/ui/mirrow_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Total, infected, cleaned, modified and reconstructed.
std::string Counters(const Window& scan) {
  // Each text ends in a space, which keeps the numbers apart when they are joined, as in "3 2 1 0
  // 0 ".
  return scan.Text(IDC_TOTAL_FILES) + scan.Text(IDC_INFECTED) + scan.Text(IDC_CLEANED) +
         scan.Text(IDC_MODIFIED) + scan.Text(IDC_RECONSTRUCTED);
}

class Scanning : public MirrowTest {
 protected:
  // The scan stands still at an alert, so what is done to its window then is seen with this very file.
  void AtNextVirus(const DesktopUser::Action& workScanWindow) {
    user.At(VIRUS_ALERT, [workScanWindow](const Window& alert) {
      alert.Click(IDC_CURE);
      // The owner of the alert is the scan window.
      workScanWindow(alert.Owner());
    });
  }
};

TEST_F(Scanning, AsksAboutEachVirusAndShowsTheOutcome) {
  // Qt can take an ampersand in a text for a shortcut mark, so this name shows whether the alert
  // and the list print it unchanged.
  machine.Put("D:\\A & B.EXE", CurableSpecimen(program));
  machine.Put("D:\\CLEAN.EXE", program);
  machine.Put("D:\\KEEP.EXE", CurableSpecimen(program));
  Start();
  ScanDrive("D:");
  user.At(VIRUS_ALERT, [](const Window& alert) {
    EXPECT_EQ(alert.Text(IDC_ALERT_FILE), "D:\\A & B.EXE");
    EXPECT_EQ(alert.Text(IDC_ALERT_VIRUS), "Test.Append");
    alert.Click(IDC_MYHELP);
  });
  ExpectHelp("A virus was found");
  // Help left the alert open, so this answers the same alert, for the first file; the next click
  // answers for KEEP.EXE.
  user.Click(VIRUS_ALERT, IDC_CURE);
  user.Click(VIRUS_ALERT, IDC_IGNORE_VIRUS);
  AfterScan([](const Window& scan) {
    EXPECT_THAT(scan.Rows(IDC_EVENTS),
                ElementsAre("D:\\A & B.EXE|Test.Append|File is cleaned",
                            "D:\\KEEP.EXE|Test.Append|Not Vaccinated - User Aborted."));
    // Three files looked at, two infected and one cleaned; the ignored one counts as infected
    // only.
    EXPECT_EQ(Counters(scan), "3 2 1 0 0 ");
    EXPECT_EQ(scan.Text(IDC_EVENT_FILE), "D:\\KEEP.EXE");
    EXPECT_EQ(scan.Text(IDC_EVENT_ACTION), "Not Vaccinated - User Aborted.");
    EXPECT_EQ(scan.Text(IDC_PROGRESS), "----( Scanning Completed )----");
    EXPECT_FALSE(scan.Shows(IDC_CANCEL));
  });
  RunAndExit();
  EXPECT_EQ(machine.Get("D:\\A & B.EXE"), program);
  EXPECT_EQ(machine.Get("D:\\KEEP.EXE"), CurableSpecimen(program));
}

TEST_F(Scanning, OnlyTellsOfAVirusOnceCuringIsSwitchedOff) {
  machine.Put("D:\\GAME.EXE", CurableSpecimen(program));
  Start();
  Command(ID_CONFIGURE_REPORT);
  // The click switches off a box that is on by default, so the alert below offers no cure.
  user.Click(SHEET, IDC_VACCINATE);
  user.Click(SHEET, IDOK);
  ScanDrive("D:");
  user.At(VIRUS_ALERT, [](const Window& alert) {
    EXPECT_FALSE(alert.Shows(IDC_CURE));
    alert.Click(IDC_OK);
  });
  AfterScan([](const Window& scan) { EXPECT_EQ(Counters(scan), "1 1 0 0 0 "); });
  RunAndExit();
  EXPECT_EQ(machine.Get("D:\\GAME.EXE"), CurableSpecimen(program));
}

TEST_F(Scanning, RenamesOrDeletesDroppersAndNeverDeletesUnasked) {
  for (const char* name : {"D:\\A.COM", "D:\\B.COM", "D:\\C.COM"}) machine.Put(name, AntiVirusTestFile());
  Start();
  ScanDrive("D:");
  // A.COM is renamed and B.COM deleted, each after the alert has been answered with Cure.
  for (const ControlId answer : {IDC_RENAME, IDC_FDELETE}) {
    user.Click(VIRUS_ALERT, IDC_CURE);
    user.Click("Rename or Delete?", answer);
  }
  // Closing both windows for C.COM gives no answer at all, and the file must then be renamed, not
  // deleted.
  user.At(VIRUS_ALERT, [](const Window& alert) { alert.Close(); });
  user.At("Rename or Delete?", [](const Window& alert) {
    EXPECT_THAT(alert.Text(IDC_DROPPER_TEXT), HasSubstr("C.COM is infected by a Dropper virus!"));
    alert.Close();
  });
  // Renaming and deleting do not count as cleaning, so the third number stays 0.
  AfterScan([](const Window& scan) { EXPECT_EQ(Counters(scan), "3 3 0 0 0 "); });
  RunAndExit();
  EXPECT_TRUE(machine.Exists("D:\\A.VOM") && machine.Exists("D:\\C.VOM"));
  EXPECT_FALSE(machine.Exists("D:\\B.COM") || machine.Exists("D:\\B.VOM"));
}

TEST_F(Scanning, OffersToReconstructModifiedPrograms) {
  const std::vector<std::string> names = {"D:\\A.EXE", "D:\\B.EXE", "D:\\C.EXE", "D:\\D.EXE"};
  Bytes changed = program;
  // One byte near the start is inverted and 500 bytes are added at the end, so reconstruction has
  // to restore both content and length.
  changed[20] ^= 0xFF;
  changed.resize(changed.size() + 500, 'x');
  for (const std::string& name : names) machine.Put(name, program);
  Start();
  ScanDrive("D:");
  // The first scan has to see the unchanged programs, as the second one can only find a change
  // against what was recorded then.
  AfterScan([&](const Window&) {
    for (const std::string& name : names) machine.Put(name, changed);
  });
  ScanDrive("D:");
  for (const ControlId answer : {IDC_UPDATE, IDC_IGNORE_CHANGE, IDC_RECONSTRUCT})
    user.Click("Modified !", answer);
  user.At("Modified !", [](const Window& alert) {
    EXPECT_EQ(alert.Text(IDC_MODIFIED_TEXT), "D:\\D.EXE is modified\nWhat would you like to do?");
    // Escape on the fourth file has the same outcome as the Reconstruct button on the third.
    alert.Press(Qt::Key_Escape);
  });
  AfterScan([](const Window& scan) {
    EXPECT_THAT(scan.Rows(IDC_EVENTS), ElementsAre("D:\\A.EXE|** Unknown **|CheckSum updated",
                                                   "D:\\B.EXE|** Unknown **|File is Skipped",
                                                   "D:\\C.EXE|** Unknown **|File is reconstructed.",
                                                   "D:\\D.EXE|** Unknown **|File is reconstructed."));
    // Four files, none infected, four modified and two reconstructed.
    EXPECT_EQ(Counters(scan), "4 0 0 4 2 ");
  });
  RunAndExit();
  // A.EXE and B.EXE sort before C.EXE and keep the changed bytes; the other two are as they were
  // at first.
  for (const std::string& name : names) EXPECT_EQ(machine.Get(name), name < "D:\\C.EXE" ? changed : program);
}

TEST_F(Scanning, ObeysItsButtons) {
  const auto click = [](ControlId id) { return [id](const Window& scan) { scan.Click(id); }; };
  // A full scan counts 16 files: 0.EXE, 2 more in A, 5 in A\SUB and 8 in B. Skipping the files of
  // A leaves 1 + 5 + 8 = 14, skipping its subdirectories 1 + 2 + 8 = 11, skipping both 1 + 8 = 9.
  // Enter skips nothing, and each way of cancelling stops after the first file.
  const struct {
    DesktopUser::Action act;
    const char* totalFiles;
    bool interrupted;
  } cases[] = {
      {click(IDC_SKIPFIL), "14 ", false},
      {click(IDC_SKIPSUB), "11 ", false},
      {click(IDC_SKIPDIR), "9 ", false},
      {[](const Window& scan) { scan.Press(Qt::Key_Return); }, "16 ", false},
      {click(IDC_CANCEL), "1 ", true},
      {[](const Window& scan) { scan.Press(Qt::Key_Escape); }, "1 ", true},
      {[](const Window& scan) { scan.Close(); }, "1 ", true},
  };
  for (const auto& [directory, count] : {std::pair{"A", 2}, {"A\\SUB", 5}, {"B", 8}}) {
    for (int file = 1; file <= count; ++file) {
      machine.Put(std::string("D:\\") + directory + "\\" + std::to_string(file) + ".EXE", program);
    }
  }
  Start();
  for (const auto& button : cases) {
    // The previous round cured this file, so it is infected again before each scan; otherwise no
    // alert would come.
    user.At(FRAME, [&](const Window&) { machine.Put("D:\\A\\0.EXE", CurableSpecimen(program)); });
    ScanDrive("D:");
    AtNextVirus(button.act);
    // button refers to an element of cases, which outlives RunAndExit, so this step may hold it by
    // reference.
    AfterScan([&](const Window& scan) {
      EXPECT_EQ(scan.Text(IDC_TOTAL_FILES), button.totalFiles);
      EXPECT_THAT(scan.Text(IDC_PROGRESS), HasSubstr(button.interrupted ? "Interrupted" : "Completed"));
    });
  }
  RunAndExit();
}

TEST_F(Scanning, KeysGoRoundTheFourButtons) {
  machine.Put("D:\\GAME.EXE", CurableSpecimen(program));
  Start();
  ScanDrive("D:");
  AtNextVirus([](const Window& scan) {
    std::vector<int> visited;
    // The ring is SKIPDIR, SKIPSUB, SKIPFIL, CANCEL, with the focus on SKIPDIR at first. The
    // fourth key wraps round from the end to the start, and the fifth wraps back.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
      scan.Press(key);
      visited.push_back(scan.FocusedControl());
    }
    EXPECT_THAT(visited, ElementsAre(IDC_SKIPSUB, IDC_SKIPFIL, IDC_CANCEL, IDC_SKIPDIR, IDC_CANCEL));
  });
  AfterScan([](const Window& scan) { EXPECT_EQ(scan.FocusedControl(), IDC_OK); });
  RunAndExit();
}

// Calls back at each event of one type that a control gets.
class Watcher : public QObject {
 public:
  Watcher(QEvent::Type type, std::function<void()> onEvent) : type_(type), onEvent_(std::move(onEvent)) {}

  // A control is found by its id, written in decimal as its object name, so the window must
  // already have that control.
  void Watch(const Window& window, ControlId id) {
    window.Widget().findChild<QWidget*>(QString::number(id))->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == type_) onEvent_();
    // False lets the event go on to the control, which still paints or shows as usual.
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> onEvent_;
};

// The first file is infected, so that the user can take hold of the window at its alert.
class LongScan : public Scanning {
 protected:
  // With 10 this makes 1000 links in directories 0 to 9; together with 0.EXE the scan counts 1001
  // files, as SAMPLE.BIN is not counted.
  void StartScanOf(int hundredsOfFiles) {
    machine.Put("D:\\0.EXE", CurableSpecimen(program));
    machine.Put("D:\\SAMPLE.BIN", program);
    const std::filesystem::path root = machine.HostPath("D:\\");
    for (int file = 0; file < hundredsOfFiles * 100; ++file) {
      const std::filesystem::path directory = root / std::to_string(file / 100);
      // Called for each file, but it does nothing once the directory is there.
      std::filesystem::create_directory(directory);
      // Hard links share one copy of the content, which keeps thousands of programs cheap to set
      // up.
      std::filesystem::create_hard_link(root / "SAMPLE.BIN", directory / (std::to_string(file) + ".EXE"));
    }
    Start();
    ScanDrive("D:");
  }
};

TEST_F(LongScan, RepaintsAtMostThirtyTimesASecond) {
  int paints = 0;
  Watcher counter(QEvent::Paint, [&] { ++paints; });
  QElapsedTimer elapsed;
  StartScanOf(10);
  AtNextVirus([&](const Window& scan) {
    counter.Watch(scan, IDC_PROGRESS);
    // The clock starts together with the counting, so the time before the first alert does not
    // raise the limit.
    elapsed.start();
  });
  AfterScan([&](const Window& scan) {
    constexpr int AT_START_AND_END = 4;
    EXPECT_EQ(scan.Text(IDC_TOTAL_FILES), "1001 ");
    // After 500 ms the limit is 500 * 30 / 1000 + 4 = 19 paints.
    EXPECT_LE(paints, elapsed.elapsed() * 30 / 1000 + AT_START_AND_END);
  });
  RunAndExit();
}

// In processor time, which a busy machine does not stretch.
TEST_F(LongScan, CancelActsWithinATenthOfASecond) {
  std::optional<Window> window;
  std::clock_t pressed = 0, stopped = 0;
  // The worst moment: the window has just had its turn, and the click has to wait for the next.
  Watcher turn(QEvent::Paint, [&] {
    // Passes over the paints until the count has moved on from the infected file, and after that
    // acts on one paint only.
    if (pressed != 0 || window->Text(IDC_TOTAL_FILES) == "1 ") return;
    pressed = std::clock();
    // The window is the timer's context, so the click is dropped if the window goes first.
    QTimer::singleShot(10, &window->Widget(), [&] { window->Click(IDC_CANCEL); });
  });
  // The OK button is shown only when the scan is over, so its appearance marks the end.
  Watcher end(QEvent::Show, [&] { stopped = std::clock(); });
  // 20000 files, so that the scan is still busy when the click comes.
  StartScanOf(200);
  AtNextVirus([&](const Window& scan) {
    // Set before the watching begins, because the paint handler reads it.
    window.emplace(scan);
    turn.Watch(scan, IDC_PROGRESS);
    end.Watch(scan, IDC_OK);
  });
  AfterScan([&](const Window& scan) {
    EXPECT_THAT(scan.Text(IDC_PROGRESS), HasSubstr("Interrupted"));
    // Ticks are turned into milliseconds; with 1000000 ticks a second, 50000 of them give 50.
    EXPECT_LT((stopped - pressed) * 1000 / CLOCKS_PER_SEC, 100);
  });
  RunAndExit();
}

TEST_F(Scanning, TheLastReportHoldsOneScanAndTheFullReportAll) {
  const auto expectScans = [this](const char* title, int count) {
    user.At(title, [count](const Window& viewer) {
      EXPECT_THAT(viewer.Rows(IDC_VIEWED_TEXT),
                  Contains("Scanned items     : All files in D:\\").Times(count));
      viewer.Click(IDC_OK);
    });
  };
  Start();
  ScanDrive("D:");
  AfterScan([](const Window&) {});
  ScanDrive("D:");
  // AfterScan would close the window, and its report buttons are needed here, so this waits for
  // one of them instead.
  user.When(
      SCAN_WINDOW, [](const Window& scan) { return scan.Shows(IDC_SHOWLAST); },
      [](const Window& scan) { scan.Click(IDC_SHOWLAST); });
  expectScans("View - Last Scan Report", 1);
  user.Click(SCAN_WINDOW, IDC_SHOWALL);
  expectScans("View - C:\\KAVALON\\MIRROW.LOG", 2);
  user.Click(SCAN_WINDOW, IDC_SCAN_HELP);
  ExpectHelp("The scan window");
  user.Click(SCAN_WINDOW, IDC_OK);
  // The scan window is closed by now; the menu has to show the same two reports.
  Command(ID_VIEW_LAST_REPORT);
  expectScans("View - Last Scan Report", 1);
  Command(ID_VIEW_FULL_REPORT);
  expectScans("View - C:\\KAVALON\\MIRROW.LOG", 2);
  RunAndExit();
}

}  // namespace
}  // namespace kavalon::mirrow
