// From a terminal's bytes to keys, and from the screen to a terminal's bytes.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

#include "platform/console/locale_characters.h"
#include "platform/console/terminal/abilities.h"
#include "platform/console/terminal/input_decoder.h"
#include "platform/console/terminal/painter.h"
#include "tests/support/console/memory_console.h"

namespace kavalon {
namespace {

using testing::HasSubstr;
using testing::Not;
using Events = std::vector<InputEvent>;

// A variable of the environment, set for as long as it lives.
class SetVariable {
 public:
  // Copies the old value, because setenv may change or free what getenv pointed to. A null value
  // removes the variable.
  SetVariable(const char* name, const char* value) : name_(name) {
    const char* before = std::getenv(name);
    if (before) before_ = before;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that did not exist is removed again and not left empty, since the two can mean
  // different things to a reader.
  ~SetVariable() { before_ ? setenv(name_, before_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> before_;
};

TEST(InputDecoder, GivesTheSameEventsHoweverTheBytesAreSplit) {
  const BiosKey enter = {'\r', 0x1C};
  // \r\n is one Enter and a further \n another. The euro sign, which has no code on the screen's
  // page, and a UTF-8 sequence broken off by the 1 give nothing, and neither do the terminal's
  // reply ending in c and the wheel report 64. An Esc followed by another Esc is a key by itself.
  // Mouse positions count from 1, so 5;3 becomes {4, 2}; in the older form each value is a
  // character 32 higher, so \" is 2, the right button, and # is 3, the release.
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
    // One decoder takes the same bytes singly, so it has to hold an unfinished sequence from one
    // call to the next.
    InputDecoder decoder;
    Events events;
    for (const char byte : bytes) {
      for (const InputEvent& event : decoder.Feed({&byte, 1})) events.push_back(event);
    }
    EXPECT_EQ(events, expected) << bytes;
  }
}

TEST(InputDecoder, TakesTheLocalesOwnBytesWithoutUtf8) {
  InputDecoder latin1(LocaleCharacters("ISO-8859-1", std::nullopt));
  // The byte 0xA4 is the currency sign in this character set; it has no key and is dropped, while
  // the characters around it come through.
  EXPECT_EQ(latin1.Feed("\xE9x\xA4\xF1"), (Events{BiosKey{0x82, 0}, BiosKey{'x', 0x2D}, BiosKey{0xA4, 0}}));
  InputDecoder ascii(LocaleCharacters("ANSI_X3.4-1968", std::nullopt));
  // 0xE9 would begin a three-byte sequence in UTF-8. Here it must be dropped at once, or the
  // decoder would wait for bytes that never come.
  EXPECT_EQ(ascii.Feed("\xE9"), Events());
  EXPECT_FALSE(ascii.IsUnfinished());
}

TEST(InputDecoder, TakesOnlyALoneEscAsTheKey) {
  InputDecoder decoder;
  EXPECT_EQ(decoder.Feed("\033"), Events());
  // An Esc alone may be the start of a sequence, so it is held back until the caller gives up
  // waiting. A sequence that got further than its Esc is then dropped and gives no key.
  EXPECT_EQ(decoder.GiveUp(), Events{ESC_KEY});
  decoder.Feed("\033[1");
  EXPECT_EQ(decoder.GiveUp(), Events());
}

TEST(Painter, SendsOnlyWhatChanged) {
  Screen screen;
  Painter painter(ColourDepth::TRUE_COLOUR);
  // The first call paints the whole screen. Its result is thrown away, so that the calls after it
  // return differences only.
  painter.Changes(screen, {});
  EXPECT_EQ(painter.Changes(screen, {}), "");
  screen.Write(3, 2, "Hi", 0x1E);
  // Column 3, row 2 becomes \033[3;4H, as the terminal counts from 1 and names the row first.
  // Attribute 0x1E is yellow on blue.
  EXPECT_EQ(painter.Changes(screen, {}), "\033[3;4H\033[0;38;2;255;255;85;48;2;0;0;170mHi");
  // The cells stay as they were and only the colour behind number 1 changes, yet the text must be
  // sent again in the new colour.
  screen.SetPaletteRegister(1, 0x3F);
  EXPECT_THAT(painter.Changes(screen, {}), HasSubstr("48;2;255;255;255mHi"));
  EXPECT_THAT(Painter(ColourDepth::INDEXED_256).Changes(screen, {}), HasSubstr("38;5;227;48;5;231mHi"));
}

TEST(TerminalAbilities, AreThoseThatTheTerminalsDescriptionGives) {
  // COLORTERM raises a terminal with colours to true colour but gives none to a monochrome one. A
  // terminal without a description is taken to have 256 colours and no line-drawing set.
  const struct {
    const char* term;
    const char* colourTerm;
    ColourDepth colours;
    bool lineDrawing;
  } cases[] = {
      {"vt100", nullptr, ColourDepth::NONE, true},
      {"xterm-mono", "truecolor", ColourDepth::NONE, true},
      {"xterm", nullptr, ColourDepth::EIGHT, true},
      {"xterm-256color", nullptr, ColourDepth::INDEXED_256, true},
      {"xterm-256color", "truecolor", ColourDepth::TRUE_COLOUR, true},
      {"no-such-terminal", nullptr, ColourDepth::INDEXED_256, false},
  };
  for (const auto& [term, colourTerm, colours, lineDrawing] : cases) {
    const SetVariable setTerm("TERM", term);
    // Null removes the variable, so that the value in the environment of whoever runs the tests
    // cannot change the result.
    const SetVariable setColourTerm("COLORTERM", colourTerm);
    const TerminalAbilities abilities = AbilitiesOfTerminal();
    EXPECT_EQ(abilities.colours, colours) << term;
    EXPECT_EQ(abilities.lineDrawing.has_value(), lineDrawing) << term;
  }
}

// The pen that the painter selects for the first cell, as the terminal's depth allows.
std::string PenOf(uint8_t attribute, ColourDepth depth, char character = 'x') {
  Screen screen;
  screen.Put(0, 0, {static_cast<uint8_t>(character), attribute});
  const std::string sent = Painter(depth).Changes(screen, {});
  // Looks for the move to the first cell and then for the first pen after it, so that escapes sent
  // before the picture are not taken for the pen. The pen runs up to and including its m.
  const size_t start = sent.find("\033[0", sent.find("\033[1;1H"));
  return sent.substr(start, sent.find('m', start) - start + 1);
}

TEST(Painter, ShowsTheNearestColoursThatTheTerminalHas) {
  // The attribute's top bit is blinking: 0x9E is 0x1E with that bit, and its pen differs only by
  // the added 5.
  const struct {
    uint8_t attribute;
    ColourDepth depth;
    std::string_view pen;
  } cases[] = {
      {0x1E, ColourDepth::TRUE_COLOUR, "\033[0;38;2;255;255;85;48;2;0;0;170m"},
      {0x1E, ColourDepth::INDEXED_256, "\033[0;38;5;227;48;5;19m"},
      {0x1E, ColourDepth::SIXTEEN, "\033[0;93;44m"},
      {0x1E, ColourDepth::EIGHT, "\033[0;33;44m"},
      {0x9E, ColourDepth::EIGHT, "\033[0;5;33;44m"},
      {0x7F, ColourDepth::SIXTEEN, "\033[0;97;100m"},
      // White on light grey: both are nearest to the terminal's white, and the text would vanish.
      {0x7F, ColourDepth::EIGHT, "\033[0;33;47m"},
  };
  for (const auto& [attribute, depth, pen] : cases) {
    EXPECT_EQ(PenOf(attribute, depth), pen) << int(attribute) << " at depth " << int(depth);
  }
}

// Without colours, text lighter than its ground is plain or bold, and dark text on a light ground is
// reversed.
TEST(Painter, KeepsEveryHighlightVisibleWithoutColours) {
  // White on blue, 0x1F, is lighter than its ground and becomes bold; black on cyan, 0x30, is
  // darker and is reversed. Where both colours are the same the ground decides: 0x11 is plain,
  // 0x77 reversed.
  const std::pair<uint8_t, std::string_view> cases[] = {
      {0x07, "\033[0m"},     {0x0F, "\033[0;1m"}, {0x70, "\033[0;7m"},
      {0x1F, "\033[0;1m"},   {0x30, "\033[0;7m"}, {0x3F, "\033[0;1m"},
      {0xF0, "\033[0;5;7m"}, {0x11, "\033[0m"},   {0x77, "\033[0;7m"},
  };
  for (const auto& [attribute, pen] : cases) {
    EXPECT_EQ(PenOf(attribute, ColourDepth::NONE), pen) << int(attribute);
    // No parameter may start with a 3, as those that select a text colour do.
    EXPECT_THAT(PenOf(attribute, ColourDepth::NONE), Not(HasSubstr(";3")));
  }
  // A block in a light colour is a reversed blank; one in a dark colour a plain blank.
  EXPECT_EQ(PenOf(0x07, ColourDepth::NONE, '\xDB'), "\033[0;7m");
  // The block covers its cell with the text colour, so the light grey ground of 0x71 does not
  // count and the dark blue decides.
  EXPECT_EQ(PenOf(0x71, ColourDepth::NONE, '\xDB'), "\033[0m");
}

TEST(Painter, ShowsEveryByteAsAPicture) {
  Screen screen;
  Painter painter(ColourDepth::INDEXED_256);
  painter.Changes(screen, {});
  // The length is given because the text contains a zero byte, at which a string made from the
  // bare literal would end.
  screen.Write(0, 0, std::string("\033[2J\a\r\n\x9B\x7F\0!", 11), NORMAL_ATTRIBUTE);
  // Control codes must arrive as the pictures that the PC's character set has for them. An Esc
  // sent as it is would clear the terminal here.
  EXPECT_THAT(painter.Changes(screen, {}), AllOf(HasSubstr("←[2J•♪◙¢⌂"), Not(HasSubstr("\033[2J"))));
}

// The VT100's own switches, and a terminal that takes each letter of its set as it is.
LineDrawingSet Vt100Lines() {
  LineDrawingSet set = {.enable = "\033)0", .enter = "\016", .leave = "\017"};
  for (const char letter : std::string_view("`afgjklmnopqrstuvwxyz{|}~")) set.characters[letter] = letter;
  return set;
}

TEST(LocaleCharacters, FollowLocaleAndTerminal) {
  const char* ascii = "ANSI_X3.4-1968";
  // Double lines are sent as single ones, and the line-drawing set is left before a blank, a
  // letter or a line break. Characters that the set lacks are replaced by something alike, such as
  // ^ for the arrow and x for the root sign. In Latin-1 its own characters are used first: 0xF8,
  // the degree sign, is sent as \xB0.
  const struct {
    const char* codeset;
    std::optional<LineDrawingSet> lines;
    std::string_view screen;
    std::string_view sent;
  } cases[] = {
      {"UTF-8", Vt100Lines(), "\xDA\xC4\xBF \x82\xFB\x18", "┌─┐ é√↑"},
      {ascii, std::nullopt, "\xDA\xC4\xBF \x82\xFB\x18\n\xC9\xCD\xB5", "+-+ ex^\n+-+"},
      {ascii, Vt100Lines(), "\xDA\xC4\xBF \x82\xFB\x18\n\xC9\xCD\xB5", "\016lqk\017 ex^\n\016lqu\017"},
      {"ISO-8859-1", Vt100Lines(), "\x82\xF8\xB3\x9C\xF1", "\xE9\xB0\016x\017\xA3\xB1"},
      {"latin1", std::nullopt, "\xFA\xA8\x01\xB1\xDE", "\xB7\xBFo: "},
  };
  for (const auto& [codeset, lines, screen, sent] : cases) {
    LocaleCharacters characters(codeset, lines);
    EXPECT_EQ(characters.ScreenText(screen), sent) << codeset;
  }
}

// A locale that the system lacks still names its character set.
TEST(LocaleCharacters, AreThoseThatTheEnvironmentNames) {
  // The character set is what follows the dot, up to an @ if there is one. A name without a dot
  // counts as not UTF-8.
  const std::pair<const char*, bool> cases[] = {{"C.UTF-8", true},
                                                {"xx_XX.UTF-8", true},
                                                {"xx_XX.ISO-8859-1@euro", false},
                                                {"C", false},
                                                {"xx", false}};
  for (const auto& [locale, isUtf8] : cases) {
    const SetVariable setLocale("LC_ALL", locale);
    EXPECT_EQ(LocaleCharactersOfEnvironment().IsUtf8(), isUtf8) << locale;
  }
}

TEST(LocaleCharacters, NeverSendAControlCharacterAsAPicture) {
  LineDrawingSet lines = Vt100Lines();
  // Gives two line characters codes that a terminal would take as controls. Both must fall back to
  // ASCII, - and |, while the corner still uses the set.
  lines.characters['q'] = '\x10';
  lines.characters['x'] = '\x9B';
  EXPECT_EQ(LocaleCharacters("ANSI_X3.4-1968", lines).ScreenText("\xDA\xC4\xB3\x10\x1B\t"), "\016l\017-|><o");
}

TEST(Painter, DrawsBlocksAsBlanksAndAsksForTheLineDrawingSetWithoutUtf8) {
  Screen screen;
  // The block is sent as a blank whose ground is the text colour, hence 227 twice in the pen.
  screen.Write(0, 0, "\xDB\x82\xC4", 0x1E);
  // Once redefined, 0x82 is no longer an accented e. Its first likeness cannot be sent in ASCII,
  // so the plain one, ], is.
  screen.DefineGlyph(0x82, {.lookAlike = U'▄', .plainLookAlike = ']'});
  Painter painter(ColourDepth::INDEXED_256, LocaleCharacters("ANSI_X3.4-1968", Vt100Lines()));
  const std::string sent = painter.Changes(screen, {});
  EXPECT_THAT(sent, AllOf(HasSubstr("\033[2J\033)0"), HasSubstr("38;5;227;48;5;227m \033"),
                          HasSubstr("m]\016q\033")));
  // The terminal is left with its ordinary characters.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\016'), std::count(sent.begin(), sent.end(), '\017'));
}

TEST(Console, AFlushDropsOnlyTheKeyThatWasSeen) {
  MemoryConsole console;
  console.TypeAhead("abc");
  EXPECT_EQ(console.PeekKey(), KeyOfCharacter('a'));
  // Peeking marked the a as seen, and the first call drops it. The second finds no key that was
  // seen and must leave the b alone.
  console.DiscardWaitingKey();
  console.DiscardWaitingKey();
  EXPECT_EQ(console.ReadKey(), KeyOfCharacter('b'));
  console.DiscardTypeAhead();
  EXPECT_FALSE(console.PeekKey());
}

TEST(Console, AnInterruptAnswersEscWhateverWasTyped) {
  MemoryConsole console;
  console.TypeAhead("<Enter>");
  // The Enter has already been seen when the interrupt comes, and still Esc is what is read.
  EXPECT_TRUE(console.PeekKey());
  console.Interrupt();
  EXPECT_EQ(console.ReadKey(), ESC_KEY);
}

}  // namespace
}  // namespace kavalon
