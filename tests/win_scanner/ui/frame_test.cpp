/*
 * Runs the whole program to check its start-up messages and exit codes, the toolbar, the file
 * viewers and the help. The steps given to user and Command() are lined up first and played in
 * that order when Run() or RunAndExit() starts the program. Windows are found by their titles, so
 * a message that comes too early, too late or not at all makes a test fail. One test needs no
 * window: it loads the help file directly and checks its links.
 */
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <regex>

#include "platform/desktop/help_file.h"
#include "tests/win_scanner/ui/mirrow_fixture.h"

namespace kavalon::mirrow {
namespace {

using testing::Contains;
using testing::ElementsAre;

using StartUp = MirrowTest;
using Frame = MirrowTest;
using Help = MirrowTest;

TEST_F(StartUp, WarnsOfMissingSettingsAndOfTheMissingMonitor) {
  ASSERT_TRUE(machine.TheDos().Delete(MIRROW_INI) && machine.TheDos().Delete(OSTREL_INI));
  user.At(SPLASH, [](const Window& splash) {
    EXPECT_EQ(splash.Text(IDC_VERSION), "Ver 6.0");
    EXPECT_FALSE(splash.Shows(IDC_OK));
    // Shift and Ctrl without Alt must not open the credits; the next window expected is the first
    // warning. The test below adds Alt and gets them.
    splash.DoubleClick(IDC_CREDITS, Qt::ShiftModifier | Qt::ControlModifier);
    splash.Close();
  });
  user.Dismiss("Warning", "Couldn't find OSTREL.INI in KAVALON directory!  Using default options.");
  user.Dismiss("Warning", "Couldn't find MIRROW.INI in KAVALON Directory!  Using default options.");
  user.Dismiss("Warning", "Kavalon® device driver has not been loaded");
  Command(ID_VIEW_ONLINE);
  user.Dismiss("Warning", "Kavalon® online scanning feature is not active");
  RunAndExit();
}

TEST_F(StartUp, FailsWithoutTheVirusData) {
  machine.PutText("C:\\KAVALON\\KAVALON.CTL", "damaged");
  user.At(SPLASH, [](const Window& splash) {
    splash.DoubleClick(IDC_CREDITS, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  });
  user.At("Credits", [](const Window& credits) {
    credits.Close();
    // The owner is the splash window, which has to be closed as well before start-up goes on.
    credits.Owner().Close();
  });
  user.At("Mirrow", [](const Window& box) {
    // The wording of this box is left open; it just has to say something.
    EXPECT_THAT(box.Message(), testing::Not(testing::IsEmpty()));
    box.Close();
  });
  user.Dismiss("Preparation error", "Couldn't prepare for scanning. Command aborted.");
  EXPECT_EQ(Run(), 1);
}

// "/BEGINDIR=" gives an empty directory, which is not the same as giving none: the scan is tried,
// fails, and the program ends with 1.
TEST_F(StartUp, AStartDirectoryThatIsNoneIsReportedAndEndsTheProgram) {
  user.At(SPLASH, [](const Window& splash) { splash.Close(); });
  user.Dismiss("Mirrow", "Couldn't start scanning. Scanning aborted");
  EXPECT_EQ(Run({"/BEGINDIR="}), 1);
}

TEST_F(Frame, HasItsToolbarInOrder) {
  Start();
  user.At(FRAME, [](const Window& frame) {
    std::vector<int> ids;
    for (const QAction* tool : frame.Widget().findChild<QToolBar*>()->actions()) {
      // toInt() yields 0 for a name that is not a number, so the zeros expected below are the
      // actions without an id that divide the groups.
      ids.push_back(tool->objectName().toInt());
    }
    EXPECT_THAT(ids, ElementsAre(32800, 32786, 32788, 0, 32829, 32830, 32839, 32832, 32840, 0, 32833, 32835,
                                 32828, 0, 32798, 32805));
  });
  Command(ID_TOOL_ABOUT);
  user.Click("About Kavalon", IDC_OK);
  // Leaving through the toolbar is part of the test, hence Run() and its exit code in place of
  // RunAndExit().
  Command(ID_TOOL_EXIT);
  EXPECT_EQ(Run(), 0);
}

TEST_F(Frame, ViewsEachFileWithItsOwnHelp) {
  // The viewer shows the byte FF as a blank, which turns this line into "VirusName : Test".
  machine.PutText("C:\\KAVALON\\REPORT.LOG", "VirusName\xFF:\xFFTest\r\n");
  const struct {
    CommandId command;
    const char *title, *row, *help;
  } cases[] = {
      {ID_VIEW_ONLINE_REPORT, "View - C:\\KAVALON\\Report.LOG", "VirusName : Test", "The online scan report"},
      {ID_VIEW_MIRROW_INI, "View - C:\\KAVALON\\Mirrow.INI", "[Vaccination]", "MIRROW.INI"},
      {ID_VIEW_OSTREL_INI, "View - C:\\KAVALON\\Ostrel.Ini", "[OnLine]", "OSTREL.INI"},
      {ID_VIEW_SYSTEM_INI, "View - C:\\WINDOWS\\System.Ini", "[386Enh]", "SYSTEM.INI"},
  };
  Start();
  for (const auto& view : cases) {
    Command(view.command);
    user.At(view.title, [&](const Window& viewer) {
      EXPECT_THAT(viewer.Rows(IDC_VIEWED_TEXT), Contains(view.row));
      viewer.Click(IDC_MYHELP);
    });
    // Each viewer passes its own topic to the help, so the expected text differs from case to
    // case.
    ExpectHelp(view.help);
    // Help has not taken the place of OK as the button that Enter presses.
    user.At(view.title, [](const Window& viewer) { viewer.Press(Qt::Key_Return); });
  }
  RunAndExit();
}

TEST_F(Frame, ViewsAnyFileAndTakesNothingForMarkup) {
  const auto view = [this](const std::string& path) {
    Command(ID_VIEW_ANY_FILE);
    // The path is captured by value because the step is played long after this call of view has
    // returned.
    user.At("View File", [path](const Window& question) {
      question.Type(IDC_FILE_TO_VIEW, path);
      question.Press(Qt::Key_Return);
    });
  };
  machine.PutText("D:\\NOTES.TXT", "<b>bold</b>");
  Start();
  view("d:\\notes.txt");
  // The title repeats the path as it was typed, although the file was put there in upper case.
  user.At("View - d:\\notes.txt", [](const Window& viewer) {
    EXPECT_THAT(viewer.Rows(IDC_VIEWED_TEXT), ElementsAre("<b>bold</b>"));
    viewer.Close();
  });
  view("<h1>none</h1>");
  user.At("File open error!", [](const Window& box) {
    EXPECT_EQ(box.Message(), "Unable to open file <h1>none</h1> ");
    // Without plain text the message box could take the name for markup and show it as a heading.
    EXPECT_EQ(box.Widget().property("textFormat").toInt(), Qt::PlainText);
    box.Close();
  });
  RunAndExit();
}

TEST_F(Help, HasATopicForEveryContextLinkAndEntry) {
  const std::optional<HelpFile> help = HelpFile::Load(machine.TheDos(), "C:\\KAVALON\\MIRROW.HLP");
  ASSERT_TRUE(help);
  for (const int context : {1000, 1010, 2000, 2010, 2020, 2030, 3010, 3015, 3020, 3030, 3040, 3050, 3060,
                            4000, 4010, 4020, 4030, 5000, 9000}) {
    EXPECT_TRUE(help->topics.contains(context)) << context;
  }
  // Finds the target of links written as [text](3010). The target has to be the number of a topic;
  // std::stoi throws on anything that does not begin with one, which fails the test too.
  const std::regex link(R"(\]\(([^)]*)\))");
  for (const auto& [context, topic] : help->topics) {
    // A topic that the contents do not list fails here, even if a link leads to it.
    EXPECT_THAT(help->contents, Contains(testing::Field(&HelpContentsEntry::context, context)));
    for (std::sregex_iterator match(topic.text.begin(), topic.text.end(), link), end; match != end; ++match) {
      EXPECT_TRUE(help->topics.contains(std::stoi(match->str(1)))) << match->str() << " in " << context;
    }
  }
}

TEST_F(Help, FollowsALinkAndGoesBackAndDoesNotKeepTheProgramAlive) {
  Start();
  Command(ID_HELP_CONTENTS);
  user.At("Mirrow Help", [](const Window& help) {
    EXPECT_THAT(help.Message(), testing::StartsWith("Welcome to Mirrow"));
    // Sends the signal of a clicked link directly, so that the test need not find the link's place
    // on the screen.
    Q_EMIT help.Widget().findChild<QTextBrowser*>()->anchorClicked(QUrl("3010"));
    EXPECT_THAT(help.Message(), testing::StartsWith("The last scan report"));
    // The first button in the window is the one that goes back. The window is then left open on
    // purpose: the program has to end regardless.
    help.Widget().findChild<QPushButton*>()->click();
    EXPECT_THAT(help.Message(), testing::StartsWith("Welcome to Mirrow"));
  });
  RunAndExit();
}

TEST_F(Help, SaysSoWhenItsFileIsDamaged) {
  Start();
  for (const auto& [contents, complaint] :
       {std::pair{".topic x\n\xFF", "The help file C:\\KAVALON\\MIRROW.HLP is missing or damaged."},
        {".topic 1 Only one", "The help file has no topic 5000."}}) {
    // The file is changed inside the step, just before help is asked for. Written straight from
    // the loop, the second text would replace the first before either was read. The text is
    // captured by copy because the list of pairs is gone by the time the step is played.
    user.At(FRAME, [this, text = contents](const Window& frame) {
      machine.PutText("C:\\KAVALON\\MIRROW.HLP", text);
      frame.Command(ID_HELP_CONTENTS);
    });
    user.Dismiss("Help", complaint);
  }
  RunAndExit();
}

}  // namespace
}  // namespace kavalon::mirrow
