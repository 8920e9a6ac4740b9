/*
 * Runs the help viewer on a scripted console, with a small help file compiled in memory and put on
 * a temporary machine. A test queues keys, clicks and checks first and then calls ShowHelp, which
 * works through them, so a check queued with Then sees the screen between two inputs. TearDown
 * demands that nothing of the script is left over. The later tests call the topic loader, the
 * saved contexts, the printer and the link parser directly.
 */
#include "textui/help/help.h"

#include <random>

#include "base/format.h"
#include "tests/support/machine/temp_machine.h"
#include "tests/textui/ui_fixture.h"
#include "textui/help/help_file.h"
#include "textui/help/help_viewer.h"
#include "tools/help_compiler/help_compiler.h"

namespace kavalon {
namespace {

constexpr const char* PATH = "C:\\KAVALON\\TARNBY.HLP";

class Help : public UiTest {
 protected:
  Help() { Install(Compiled()); }
  ~Help() override { CloseHelpFile(ui); }

  static Bytes Compiled() {
    std::string source =
        "== Index\nSee ?{Drives} or @{else} ?{the long one}[Zlong].\n\\DOS ?{} {x}\n"
        "== Drives\nBack to the ?{index}.\n== " +
        std::string(99, 'N') + "\nA long name.\n== Zlong\n";
    for (int line = 1; line <= 30; ++line)
      source += Format(line % 14 == 2 ? "?{line %d}[Drives]\n" : "line %d\n", line);
    return CompileHelp({{"test", source}}).file;
  }

  // The file goes to path, but PATH is what is opened, so that another path tests the search for
  // it. Closing comes first because the constructor has already opened a file.
  void Install(const Bytes& file, const char* path = PATH) {
    CloseHelpFile(ui);
    machine.Put(path, file);
    OpenHelpFile(ui, machine.TheDos(), PATH);
  }

  // The check runs later, from inside ShowHelp, so text must outlive this call, as a literal does.
  void ThenCurrentLink(const char* text) {
    console.Then(
        [=, this] { EXPECT_EQ(console.AttributeOf(text), ui.colours.helpLinks.current) << console.Text(); });
  }

  TempMachine machine;
};

TEST_F(Help, OpensOnTheIndexWhenTheContextIsMissing) {
  ThenPicture({7, 3, 70, 7}, R"(
┌──────────────────────────────────────────────────────────────┐
│                             Index                            │
│──────────────────────────────────────────────────────────────│
│See Drives or else the long one.                              │
│\DOS ?{} {x}                                                  │
)");
  console.Then([&] { EXPECT_EQ(console.AttributeOf("else"), ui.colours.helpLinks.phrase); });
  ThenCurrentLink("Drives");
  console.Type("<Right><Right>");
  ThenCurrentLink("the long");
  console.Type("<Esc>");
  ShowHelp(ui, "Missing");
  EXPECT_EQ(console.Text(), std::string(SCREEN_ROWS, '\n'));
  EXPECT_EQ(ui.keyboard.lastKey, NO_KEY);
}

TEST_F(Help, FollowsLinksAndGoesBack) {
  // Index is the first topic shown, so Back has nowhere to go, and "else" is a phrase and no link:
  // both clicks must leave Index on the screen.
  console.ClickOn("  Back")
      .ClickOn("else")
      .Expect("See Drives")
      .ClickOn("long one")
      .Expect("↓")
      .Type("<Enter>");
  console.Expect("Back to the index.").Then([&] {
    EXPECT_FALSE(console.Shows("↓") || console.Shows("line"));
  });
  console.Type("<Tab><Enter>")
      .Expect("line 11")
      .ClickOn("  Index")
      .Expect("See Drives")
      .Type("<ShiftTab><Enter>");
  ShowHelp(ui);
}

TEST_F(Help, TheArrowsGoFromLinkToLinkAndScrollBetweenThem) {
  console.Type("<Down><Down><Down><Down><Down>").Expect("line 16").Type("<Down>");
  ThenCurrentLink("line 16");
  console.Type("<Right>").Expect("│line 20");
  ThenCurrentLink("line 30");
  console.Type("<Left><Left><Up>").Expect("│line 1 ").Type("<Esc>");
  ShowHelp(ui, "zLONG");
}

TEST_F(Help, ForgetsTheOldestOfFiftyTopics) {
  console.Type("<Enter>");
  // One jump from Zlong and 48 more between Drives and Index end on Drives, the fiftieth topic.
  // Sixty steps back are more than there are, and they stop at the first Drives, because Zlong has
  // been dropped.
  for (int visit = 0; visit < 48; ++visit) console.Type("<Enter>");
  for (int back = 0; back < 60; ++back) console.Type("<Tab><Enter>");
  console.Expect("Back to the index.").Type("<Esc>");
  ShowHelp(ui, "Zlong");
}

TEST_F(Help, ShowsALongNameCut) {
  console.Expect(' ' + std::string(41, 'N') + ' ').Expect("A long name.").Type("<Esc>");
  ShowHelp(ui, std::string(99, 'N'));
}

TEST_F(Help, RefusesAMissingOrForeignFileAndLooksInTheCurrentDirectory) {
  // Opening says nothing about a bad file. The message waits until help is asked for, so its
  // answer is scripted after Install.
  Install(Bytes(500, 'x'));
  console.Expect("Not a proper help file.").Type("<Enter>");
  ShowHelp(ui);
  ASSERT_TRUE(machine.TheDos().Delete(PATH));
  Install(Compiled(), "C:\\OTHER.HLP");
  console.Expect("Could not open TARNBY.HLP.").Type("<Enter>");
  ShowHelp(ui);
  Install(Compiled(), "C:\\TARNBY.HLP");
  console.Expect("See Drives").Type("<Esc>");
  ShowHelp(ui);
}

TEST_F(Help, SurvivesADamagedFile) {
  std::mt19937 random(1);
  const Bytes sound = Compiled();
  for (int round = 0; round < 150; ++round) {
    Bytes file = sound;
    if (round % 5 == 0) file.resize(random() % sound.size());
    for (int i = 0; i < 40; ++i) {
      const size_t at = HelpFileHeader::TOPIC_COUNT + random() % sound.size();
      ByteSpan(file).SetU8(at, i % 2 ? random() : "?@{}[]\r\n"[random() % 8]);
    }
    Install(file);
    console.Type("<Right><Down><PgDn><Left><Enter><End><Up><Enter>");
    // Damage can end the viewer while keys are left. GetKey takes one itself, so each turn gets
    // further even if ShowHelp read nothing.
    while (!console.ScriptDone()) {
      ShowHelp(ui, "Zlong");
      GetKey(ui);
    }
    ASSERT_EQ(console.Text({0, 0, 79, 23}), std::string(24, '\n'));
    console.unansweredScreens.clear();
  }
}

TEST_F(Help, IsGoneForTheRunWithoutMemoryForItsBuffers) {
  // The link table, the line table, the text and the targets, each at its largest.
  constexpr size_t LARGEST_BUFFERS = 201 * 12 + 500 * 4 + 8000 + 2000;
  constexpr size_t MEMORY = 1'000'000;
  ui.windows.freeMemory = MEMORY;
  size_t whileOpen = 0;
  console.Then([&] { whileOpen = ui.windows.freeMemory; }).Type("<Esc>");
  ShowHelp(ui);
  EXPECT_EQ(ui.windows.freeMemory, MEMORY);

  // Room for the windows, and for buffers a little smaller than the least.
  ui.windows.freeMemory = MEMORY - whileOpen - LARGEST_BUFFERS + 3000;
  // MEMORY - whileOpen was the need of windows and buffers together; less the 14412 bytes of
  // LARGEST_BUFFERS and plus 3000, it leaves the buffers 3000 bytes. This call fails without a
  // screen to answer, and the next one tells that help is gone.
  ShowHelp(ui);
  console.Expect("Could not open TARNBY.HLP.").Type("<Enter>");
  ShowHelp(ui);
}

TEST_F(Help, ATopicIsCutToItsRoom) {
  const std::optional<HelpTopic> topic = FindHelpTopic(ui.help.file, "Zlong", ui.help.topicCount);
  ASSERT_TRUE(topic);
  EXPECT_EQ(LoadHelpTopicText(ui.help.file, *topic).size(), 30u);
  EXPECT_EQ(LoadHelpTopicText(ui.help.file, *topic, {.lines = 3}).size(), 3u);
  EXPECT_EQ(LoadHelpTopicText(ui.help.file, *topic, {.text = 10}),
            (std::vector<std::string>{"line 1 ", "?{"}));
}

TEST_F(Help, SavesTenContexts) {
  // Ten pushes save Index and 1 to 9. The eleventh finds no room and 10 is lost, so the first pop
  // gives 9; of the ten pops after it, nine lead back to Index and the last has nothing to take.
  for (int i = 1; i <= 11; ++i) PushHelpContext(ui, std::to_string(i));
  PopHelpContext(ui);
  EXPECT_EQ(ui.help.contexts.current, "9");
  for (int i = 0; i < 10; ++i) PopHelpContext(ui);
  EXPECT_EQ(ui.help.contexts.current, "Index");
}

TEST_F(Help, PrintsATopicUnlessCancelled) {
  int linesPerPage = 58;
  int answer = 0;
  std::string printed;
  const HelpPrinter printer = {[&](std::string_view, int) { return answer; },
                               [&](std::string_view title, const std::vector<std::string>& lines) {
                                 printed += std::string(title) + ": " + lines.at(0);
                               }};
  PrintHelpTopic(ui, "Drives", linesPerPage, printer);
  EXPECT_EQ(linesPerPage, 58);
  answer = 40;
  PrintHelpTopic(ui, "Drives", linesPerPage, printer);
  EXPECT_EQ(linesPerPage, 40);
  EXPECT_EQ(printed, "Drives: Back to the index. ");
}

TEST(HelpLinks, StayWithinTheirRoom) {
  // A line holds 62 characters: after 60 dots two letters of "cut" fit, though its target stays
  // whole. "lost" takes no entry in the table, so entry 1 belongs to the next line.
  std::vector<std::string> lines = {std::string(60, '.') + "?{cut}?{lost}", "?{a}[b{c]"};
  lines.resize(250, "?{x}");
  const HelpLinks table = ParseHelpLinks(lines);
  EXPECT_EQ(lines[0].substr(60), "cu");
  EXPECT_EQ(std::tie(table.links[0].length, table.links[0].target), std::tuple(2, "cut"));
  EXPECT_EQ(std::tie(lines[1], table.links[1].target), std::tuple("a[b{c]", "a"));
  EXPECT_EQ(std::tie(lines[198], lines[199]), std::tuple("x", "?{x}"));
}

}  // namespace
}  // namespace kavalon
