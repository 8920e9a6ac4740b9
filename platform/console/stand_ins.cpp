/*
 * Finds a replacement for a character in two steps: first among the box-drawing lines, where two
 * parallel strings give the letter and the ASCII form follows from it, then in a table that spells
 * out both. A character found in neither gets the defaults of StandIn, so a lookup does not fail.
 */
#include "platform/console/stand_ins.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace kavalon {
namespace {

// The line-drawing set has only single lines: a double or mixed line takes the single one of its shape.
constexpr std::u32string_view LINES = U"─│┌┐└┘├┤┬┴┼═║╒╓╔╕╖╗╘╙╚╛╜╝╞╟╠╡╢╣╤╥╦╧╨╩╪╫╬";
// The letter at an index belongs to the line at the same index in LINES, so both must be changed
// together. Index 15 is ╔ above and 'l' here, the same letter as for ┌.
constexpr std::string_view LINE_LETTERS = "qxlkmjtuwvnqxlllkkkmmmjjjtttuuuwwwvvvnnn";
// Catches a missing or extra entry, but not two that are swapped. The lengths can be compared
// because LINES holds one char32_t for each character.
static_assert(LINES.size() == LINE_LETTERS.size());

// Corners, tees and crosses all become '+', since ASCII has no closer shape.
char AsciiLine(char letter) { return letter == 'q' ? '-' : letter == 'x' ? '|' : '+'; }

// In the table the first char is the line-drawing letter and the second the ASCII form. The first
// is a code and not a picture: '-' there selects the up arrow, not a dash. 0 means that the set
// has no such character, and the ASCII form has to do.
struct Substitute {
  char32_t character;
  StandIn standIn;
};

// clang-format off
constexpr Substitute SUBSTITUTES[] = {
    // In the line-drawing set as well
    {U'◆', {'`', '*'}}, {U'♦', {'`', '*'}}, {U'░', {'a', '.'}}, {U'▒', {'a', ':'}}, {U'▓', {'a', '#'}},
    {U'°', {'f', 'o'}}, {U'±', {'g', '+'}}, {U'≤', {'y', '<'}}, {U'≥', {'z', '>'}}, {U'π', {'{', 'n'}},
    {U'£', {'}', 'L'}}, {U'·', {'~', '.'}}, {U'∙', {'~', '.'}}, {U'↑', {'-', '^'}}, {U'↓', {'.', 'v'}},
    {U'←', {',', '<'}}, {U'→', {'+', '>'}}, {U'▲', {'-', '^'}}, {U'▼', {'.', 'v'}}, {U'◄', {',', '<'}},
    {U'►', {'+', '>'}},
    // Letters and signs of the code page
    {U'Ç', {0, 'C'}}, {U'ü', {0, 'u'}}, {U'é', {0, 'e'}}, {U'â', {0, 'a'}}, {U'ä', {0, 'a'}},
    {U'à', {0, 'a'}}, {U'å', {0, 'a'}}, {U'ç', {0, 'c'}}, {U'ê', {0, 'e'}}, {U'ë', {0, 'e'}},
    {U'è', {0, 'e'}}, {U'ï', {0, 'i'}}, {U'î', {0, 'i'}}, {U'ì', {0, 'i'}}, {U'Ä', {0, 'A'}},
    {U'Å', {0, 'A'}}, {U'É', {0, 'E'}}, {U'æ', {0, 'e'}}, {U'Æ', {0, 'E'}}, {U'ô', {0, 'o'}},
    {U'ö', {0, 'o'}}, {U'ò', {0, 'o'}}, {U'û', {0, 'u'}}, {U'ù', {0, 'u'}}, {U'ÿ', {0, 'y'}},
    {U'Ö', {0, 'O'}}, {U'Ü', {0, 'U'}}, {U'¢', {0, 'c'}}, {U'¥', {0, 'Y'}}, {U'₧', {0, 'P'}},
    {U'ƒ', {0, 'f'}}, {U'á', {0, 'a'}}, {U'í', {0, 'i'}}, {U'ó', {0, 'o'}}, {U'ú', {0, 'u'}},
    {U'ñ', {0, 'n'}}, {U'Ñ', {0, 'N'}}, {U'ª', {0, 'a'}}, {U'º', {0, 'o'}}, {U'¿', {0, '?'}},
    {U'⌐', {0, '-'}}, {U'¬', {0, '-'}}, {U'½', {0, '%'}}, {U'¼', {0, '%'}}, {U'¡', {0, '!'}},
    {U'«', {0, '<'}}, {U'»', {0, '>'}}, {U'α', {0, 'a'}}, {U'ß', {0, 'B'}}, {U'Γ', {0, 'G'}},
    {U'Σ', {0, 'E'}}, {U'σ', {0, 'o'}}, {U'µ', {0, 'u'}}, {U'τ', {0, 't'}}, {U'Φ', {0, 'O'}},
    {U'Θ', {0, 'O'}}, {U'Ω', {0, 'O'}}, {U'δ', {0, 'd'}}, {U'∞', {0, '8'}}, {U'φ', {0, 'o'}},
    {U'ε', {0, 'e'}}, {U'∩', {0, 'n'}}, {U'≡', {0, '='}}, {U'⌠', {0, '('}}, {U'⌡', {0, ')'}},
    {U'÷', {0, '/'}}, {U'≈', {0, '~'}}, {U'√', {0, 'x'}}, {U'ⁿ', {0, 'n'}}, {U'²', {0, '2'}},
    {U'■', {0, '#'}}, {U'\u00A0', {0, ' '}}, {U'⌂', {0, '^'}},
    // The pictures of the code page's first 32 characters
    {U'☺', {0, 'o'}}, {U'☻', {0, 'o'}}, {U'♥', {0, '*'}}, {U'♣', {0, '*'}}, {U'♠', {0, '*'}},
    {U'•', {0, '*'}}, {U'◘', {0, '#'}}, {U'○', {0, 'o'}}, {U'◙', {0, '#'}}, {U'♂', {0, '*'}},
    {U'♀', {0, '*'}}, {U'♪', {0, '*'}}, {U'♫', {0, '*'}}, {U'☼', {0, '*'}}, {U'↕', {0, '|'}},
    {U'‼', {0, '!'}}, {U'¶', {0, 'P'}}, {U'§', {0, 'S'}}, {U'▬', {0, '='}}, {U'↨', {0, '|'}},
    {U'∟', {0, 'L'}}, {U'↔', {0, '-'}},
    // Blocks; a whole one is a blank in its own colour
    {U'█', {0, ' '}}, {U'▀', {0, ' '}}, {U'▄', {0, ' '}}, {U'▌', {0, ' '}}, {U'▐', {0, ' '}},
    // The look-alikes of redefined characters
    {U'✓', {0, 'x'}}, {U'●', {0, '*'}}, {U'◉', {0, 'o'}}, {U'⏏', {0, '^'}}, {U'⇄', {0, '>'}},
    {U'▟', {0, '['}},
};
// clang-format on

}  // namespace

StandIn StandInFor(char32_t character) {
  // Lines are looked up first, so an entry for one of them in SUBSTITUTES would have no effect.
  if (const size_t line = LINES.find(character); line != std::u32string_view::npos) {
    return {LINE_LETTERS[line], AsciiLine(LINE_LETTERS[line])};
  }
  // The first match wins, so a second entry for the same character would be ignored. The table
  // needs no particular order.
  const auto* found = std::find_if(std::begin(SUBSTITUTES), std::end(SUBSTITUTES),
                                   [&](const Substitute& each) { return each.character == character; });
  // An unknown character gives letter 0 and '?'.
  return found == std::end(SUBSTITUTES) ? StandIn{} : found->standIn;
}

}  // namespace kavalon
