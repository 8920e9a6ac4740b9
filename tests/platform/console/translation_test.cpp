// From a terminal's bytes to keys, and from the screen to a terminal's bytes.
#include <gmock/gmock.h>

#include "platform/console/terminal/input_decoder.h"
#include "platform/console/terminal/painter.h"
#include "tests/support/console/memory_console.h"

namespace kavalon {
namespace {

using testing::HasSubstr;
using testing::Not;
using Events = std::vector<InputEvent>;

TEST(InputDecoder, GivesTheSameEventsHoweverTheBytesAreSplit) {
  const BiosKey enter = {'\r', 0x1C};
  const std::pair<std::string, Events> cases[] = {
      {"cDi", {BiosKey{'c', 0x2E}, BiosKey{'D', 0x20}, BiosKey{'i', 0x17}}},
      {"\r\n\n\x7f", {enter, enter, BiosKey{'\b', 0x0E}}},
      {"é€\xC3"
       "1",
       {BiosKey{0x82, 0}, BiosKey{'1', 0x02}}},
      {"\033[A\033OB\033[1;5C\033[Z",
       {BiosKey{0, SCAN_UP}, BiosKey{0, SCAN_DOWN}, BiosKey{0, SCAN_RIGHT}, BiosKey{0, SCAN_TAB}}},
      {"\033[6~\033[[A\033[?1;2c", {BiosKey{0, SCAN_PGDN}, BiosKey{0, SCAN_F1}}},
      {"\033\033[H\033s", {ESC_KEY, BiosKey{0, SCAN_HOME}, BiosKey{0, 0x1F}}},
      {"\033[<0;5;3M\033[<32;6;3M\033[<64;6;3M\033[<0;6;3m",
       {MouseReport{{4, 2}, LEFT_BUTTON}, MouseReport{{5, 2}, LEFT_BUTTON}, MouseReport{{5, 2}, 0}}},
      {"\033[M\"!!\033[M#!!", {MouseReport{{0, 0}, RIGHT_BUTTON}, MouseReport{{0, 0}, 0}}},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(InputDecoder().Feed(bytes), expected) << bytes;
    InputDecoder decoder;
    Events events;
    for (const char byte : bytes) {
      for (const InputEvent& event : decoder.Feed({&byte, 1})) events.push_back(event);
    }
    EXPECT_EQ(events, expected) << bytes;
  }
}

TEST(InputDecoder, TakesOnlyALoneEscAsTheKey) {
  InputDecoder decoder;
  EXPECT_EQ(decoder.Feed("\033"), Events());
  EXPECT_EQ(decoder.GiveUp(), Events{ESC_KEY});
  decoder.Feed("\033[1");
  EXPECT_EQ(decoder.GiveUp(), Events());
}

TEST(Painter, SendsOnlyWhatChanged) {
  Screen screen;
  Painter painter(ColourDepth::TRUE_COLOUR);
  painter.Changes(screen, {});
  EXPECT_EQ(painter.Changes(screen, {}), "");
  screen.Write(3, 2, "Hi", 0x1E);
  EXPECT_EQ(painter.Changes(screen, {}), "\033[3;4H\033[0;38;2;255;255;85;48;2;0;0;170mHi");
  screen.SetPaletteRegister(1, 0x3F);
  EXPECT_THAT(painter.Changes(screen, {}), HasSubstr("48;2;255;255;255mHi"));
  EXPECT_THAT(Painter(ColourDepth::INDEXED_256).Changes(screen, {}), HasSubstr("38;5;227;48;5;231mHi"));
}

TEST(Painter, ShowsEveryByteAsAPicture) {
  Screen screen;
  Painter painter(ColourDepth::INDEXED_256);
  painter.Changes(screen, {});
  screen.Write(0, 0, std::string("\033[2J\a\r\n\x9B\x7F\0!", 11), NORMAL_ATTRIBUTE);
  EXPECT_THAT(painter.Changes(screen, {}), AllOf(HasSubstr("←[2J•♪◙¢⌂"), Not(HasSubstr("\033[2J"))));
}

TEST(Console, AFlushDropsOnlyTheKeyThatWasSeen) {
  MemoryConsole console;
  console.TypeAhead("abc");
  EXPECT_EQ(console.PeekKey(), KeyOfCharacter('a'));
  console.DiscardWaitingKey();
  console.DiscardWaitingKey();
  EXPECT_EQ(console.ReadKey(), KeyOfCharacter('b'));
  console.DiscardTypeAhead();
  EXPECT_FALSE(console.PeekKey());
}

TEST(Console, AnInterruptAnswersEscWhateverWasTyped) {
  MemoryConsole console;
  console.TypeAhead("<Enter>");
  EXPECT_TRUE(console.PeekKey());
  console.Interrupt();
  EXPECT_EQ(console.ReadKey(), ESC_KEY);
}

}  // namespace
}  // namespace kavalon
