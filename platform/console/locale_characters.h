// The character set of the user's locale, in which the terminal shows text and sends what is typed. Where
// that set is not UTF-8, a character that it lacks is drawn with the terminal's own line-drawing set when the
// terminal has one, and otherwise with an ASCII stand-in, so that frames stay frames and no cell turns into
// garbage.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kavalon {

// A terminal's alternate character set, as the terminal's description gives it.
struct LineDrawingSet {
  // Sent once before the set is first used; it may be empty.
  std::string enable;
  std::string enter;
  std::string leave;
  // For each letter of the VT100's line-drawing set, what the terminal takes for it; 0 where it has none.
  std::array<char, 128> characters{};
};

class LocaleCharacters {
 public:
  // UTF-8.
  LocaleCharacters() = default;
  // `codeset` names the locale's character set, as nl_langinfo(CODESET) does.
  LocaleCharacters(std::string_view codeset, std::optional<LineDrawingSet> lineDrawing);

  bool IsUtf8() const { return utf8_; }
  // A whole or half block, best drawn as a blank in the foreground's colour.
  bool IsSolid(char32_t character) const;
  // What makes the terminal ready for Append, sent once when the screen is taken.
  std::string Preparation() const;
  // What shows the character in one cell. `plain` is the stand-in that the cell asks for, if any. Nothing
  // appended is ever a control character, but for the line-drawing set's own switches.
  void Append(std::string& output, char32_t character, char plain = 0);
  // Back to the terminal's ordinary characters, at the end of an output.
  void Finish(std::string& output);

  // A text of screen bytes (code page 437). Line feeds stay as they are; every other byte, a tab too, shows
  // as its picture, since it may come from a name.
  std::string ScreenText(std::string_view bytes);
  // The same for a text in UTF-8, as Screen::Text gives it.
  std::string FromUtf8(std::string_view text);

  // What a byte from 80h on, typed on a terminal whose set is not UTF-8, stands for. None where the set has
  // no character of its own there.
  std::optional<char32_t> CharacterOfByte(char byte) const;

 private:
  void AppendPlain(std::string& output, char byte);
  std::string Converted(std::u32string_view characters);

  bool utf8_ = true;
  // The characters beyond ASCII that the locale's own single bytes stand for.
  std::unordered_map<char32_t, char> ownCharacters_;
  std::optional<LineDrawingSet> lineDrawing_;
  bool drawingLines_ = false;
};

// By the locale of the environment, with the terminal's line-drawing set where it has one.
LocaleCharacters LocaleCharactersOfEnvironment(std::optional<LineDrawingSet> lineDrawing = std::nullopt);

}  // namespace kavalon
