#include "platform/desktop/glyphs.h"

namespace kavalon {
namespace {

constexpr uint32_t CLEAR = 0x00000000;
constexpr uint32_t INK = 0xFF1E2A44;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t SILVER = 0xFFE6E9EF;
constexpr uint32_t STEEL = 0xFF9AA5B8;
constexpr uint32_t SKY = 0xFFBFE3FF;
constexpr uint32_t BLUE = 0xFF2F7BE0;
constexpr uint32_t DEEP_BLUE = 0xFF1C55B4;
constexpr uint32_t YELLOW = 0xFFFFD75E;
constexpr uint32_t AMBER = 0xFFE8A524;
constexpr uint32_t GREEN = 0xFF1F9D45;
constexpr uint32_t LIME = 0xFF6CF08A;
constexpr uint32_t RED = 0xFFD5312B;

constexpr std::string_view SHIELD_OUTLINE =
    "M 10 0.7; C 12.5 2.3 15 2.9 17.5 3; L 17.5 9; C 17.5 14 14.5 17.3 10 19.3; C 5.5 17.3 2.5 14 2.5 9;"
    "L 2.5 3; C 5 2.9 7.5 2.3 10 0.7; Z";
constexpr std::string_view ROUND_SIGN = "O 10 10 8.5";
constexpr std::string_view ROUND_BADGE = "O 15 15 4.5";

struct Layer {
  Glyph glyph;
  Shape shape;
};

// Outlines run along the middle of a pixel, fills and thick strokes along its edges.
constexpr Layer LAYERS[] = {
    {Glyph::SHIELD, {BLUE, CLEAR, SHIELD_OUTLINE}},
    {Glyph::SHIELD,
     {DEEP_BLUE, CLEAR, "M 10 0.7; C 12.5 2.3 15 2.9 17.5 3; L 17.5 9; C 17.5 14 14.5 17.3 10 19.3; Z"}},
    {Glyph::SHIELD, {CLEAR, INK, SHIELD_OUTLINE}},
    {Glyph::SHIELD, {WHITE, CLEAR, "M 7 5 9 5 9 8.6 11.6 5 14 5 10.7 9.4 14 14 11.6 14 9 10.3 9 14 7 14; Z"}},

    {Glyph::FLOPPY_DISK, {DEEP_BLUE, INK, "M 2.5 2.5 15.5 2.5 17.5 4.5 17.5 17.5 2.5 17.5; Z"}},
    {Glyph::FLOPPY_DISK, {SILVER, CLEAR, "R 6 3 8 5"}},
    {Glyph::FLOPPY_DISK, {WHITE, CLEAR, "R 5 10 10 7"}},
    {Glyph::FLOPPY_DISK, {INK, CLEAR, "R 11 4 2 3"}},
    {Glyph::FLOPPY_DISK, {STEEL, CLEAR, "R 6 12 8 1; R 6 14 8 1"}},

    {Glyph::HARD_DISK, {SILVER, INK, "M 3.5 4.5 15.5 4.5 18.5 9.5 0.5 9.5; Z"}},
    {Glyph::HARD_DISK, {STEEL, INK, "R 0.5 9.5 18 5"}},
    {Glyph::HARD_DISK, {LIME, CLEAR, "R 2 11 3 2"}},
    {Glyph::HARD_DISK, {INK, CLEAR, "R 12 11 1 2; R 14 11 1 2; R 16 11 1 2"}},

    {Glyph::NETWORK_DISK, {CLEAR, DEEP_BLUE, "M 0 16 19 16; M 9.5 12 9.5 16", 2}},
    {Glyph::NETWORK_DISK, {SILVER, INK, "M 3.5 2.5 15.5 2.5 18.5 6.5 0.5 6.5; Z"}},
    {Glyph::NETWORK_DISK, {STEEL, INK, "R 0.5 6.5 18 5"}},
    {Glyph::NETWORK_DISK, {LIME, CLEAR, "R 2 8 3 2"}},
    {Glyph::NETWORK_DISK, {YELLOW, INK, "R 6.5 14.5 6 3"}},

    {Glyph::FOLDER, {AMBER, INK, "M 1.5 3.5 7 3.5 9 5.5 17.5 5.5 17.5 16.5 1.5 16.5; Z"}},
    {Glyph::FOLDER, {YELLOW, INK, "R 1.5 7.5 16 9"}},

    {Glyph::PAGE, {WHITE, INK, "M 3.5 1.5 11.5 1.5 15.5 5.5 15.5 18.5 3.5 18.5; Z"}},
    {Glyph::PAGE, {SKY, INK, "M 11.5 1.5 15.5 5.5 11.5 5.5; Z"}},
    {Glyph::PAGE, {BLUE, CLEAR, "R 6 6 4 1; R 6 9 7 1; R 6 12 7 1; R 6 15 5 1"}},

    {Glyph::PAGES, {SKY, INK, "R 6.5 1.5 10 13"}},
    {Glyph::PAGES, {WHITE, INK, "R 2.5 4.5 11 14"}},
    {Glyph::PAGES, {BLUE, CLEAR, "R 5 8 6 1; R 5 11 6 1; R 5 14 4 1"}},

    {Glyph::SCREEN, {STEEL, INK, "R 7.5 14.5 4 2; R 4.5 16.5 10 2"}},
    {Glyph::SCREEN, {SILVER, INK, "R 0.5 1.5 18 13"}},
    {Glyph::SCREEN, {INK, CLEAR, "R 2 3 15 10"}},
    {Glyph::SCREEN, {CLEAR, LIME, "M 2 8.5 6 8.5 7.5 5 10 11.5 11.5 8.5 17 8.5"}},

    {Glyph::BOOK, {DEEP_BLUE, INK, "R 0.5 5.5 18 11"}},
    {Glyph::BOOK, {WHITE, INK, "M 9.5 5; C 7.5 3.3 5 3.3 2.5 3.5; L 2.5 14.5; C 5 14.3 7.5 14.3 9.5 16; Z"}},
    {Glyph::BOOK,
     {WHITE, INK, "M 9.5 5; C 11.5 3.3 14 3.3 16.5 3.5; L 16.5 14.5; C 14 14.3 11.5 14.3 9.5 16; Z"}},
    {Glyph::BOOK, {BLUE, CLEAR, "R 4 7 4 1; R 4 10 4 1; R 11 7 4 1; R 11 10 4 1"}},

    {Glyph::DOOR, {WHITE, INK, "R 2.5 1.5 10 15"}},
    {Glyph::DOOR, {AMBER, INK, "M 2.5 1.5 8.5 4 8.5 19 2.5 16.5; Z"}},
    {Glyph::DOOR, {INK, CLEAR, "R 6 10 1 2"}},
    {Glyph::DOOR, {RED, CLEAR, "M 10 8 15 8 15 5 20 9.5 15 14 15 11 10 11; Z"}},

    {Glyph::BUG,
     {CLEAR, INK,
      "M 1.5 6 3 8.5 17 8.5 18.5 6; M 1 12 19 12; M 2 18.5 3.5 15.5 16.5 15.5 18 18.5;"
      "M 6 1 10 5.5 14 1",
      1}},
    {Glyph::BUG, {INK, INK, "O 10 6 2.8"}},
    {Glyph::BUG, {RED, INK, "O 10 12.3 5.7; M 10 6.6 10 18"}},
    {Glyph::BUG, {INK, CLEAR, "O 7.4 10.6 1.1; O 12.6 10.6 1.1; O 7.6 14.4 1.1; O 12.4 14.4 1.1"}},

    {Glyph::INFORMATION, {BLUE, INK, ROUND_SIGN}},
    {Glyph::INFORMATION, {WHITE, CLEAR, "R 9 5 2 2; R 9 8 2 7"}},

    {Glyph::QUESTION, {BLUE, INK, "O 10 10 7.5"}},
    {Glyph::QUESTION,
     {CLEAR, WHITE, "M 7.5 8; C 7.5 5 12.5 5 12.5 8; C 12.5 9.8 10 9.6 10 12; M 10 13 10 15", 2}},

    {Glyph::WARNING, {YELLOW, INK, "M 10 1.5 19 17.5 1 17.5; Z"}},
    {Glyph::WARNING, {INK, CLEAR, "R 9 7 2 6; R 9 14 2 2"}},

    {Glyph::STOP, {RED, INK, ROUND_SIGN}},
    {Glyph::STOP, {CLEAR, WHITE, "M 6.5 6.5 13.5 13.5; M 13.5 6.5 6.5 13.5", 2}},

    {Glyph::CHECK, {CLEAR, GREEN, "M 4 10 8 14 16 5", 3}},
    {Glyph::CROSS, {CLEAR, RED, "M 5 5 15 15; M 15 5 5 15", 3}},
    {Glyph::PLUS, {CLEAR, GREEN, "M 4 10 16 10; M 10 4 10 16", 4}},
    {Glyph::MINUS, {CLEAR, RED, "M 4 10 16 10", 4}},

    {Glyph::REMEDY, {GREEN, INK, "O 10 10 7.5"}},
    {Glyph::REMEDY, {CLEAR, WHITE, "M 6 10 14 10; M 10 6 10 14", 2}},

    {Glyph::PENCIL, {YELLOW, INK, "M 13.5 2.5 17.5 6.5 7.5 16.5 2.5 17.5 3.5 12.5; Z"}},
    {Glyph::PENCIL, {RED, INK, "M 13.5 2.5 17.5 6.5 15 9 11 5; Z"}},
    {Glyph::PENCIL, {WHITE, INK, "M 3.5 12.5 7.5 16.5 2.5 17.5; Z"}},

    {Glyph::UNDO, {CLEAR, GREEN, "M 7 7.5 11 7.5; C 17 7.5 17 15.5 11 15.5; L 6 15.5", 3}},
    {Glyph::UNDO, {GREEN, CLEAR, "M 2 7.5 8 2.5 8 12.5; Z"}},

    {Glyph::SKIP, {BLUE, INK, "M 3.5 4.5 10 10 3.5 15.5; Z; M 10.5 4.5 17 10 10.5 15.5; Z"}},

    {Glyph::LENS_BADGE, {CLEAR, INK, "M 15.5 15.5 19 19", 2.5}},
    {Glyph::LENS_BADGE, {SKY, INK, "O 13 13 3.8", 1.5}},

    {Glyph::GEAR_BADGE,
     {CLEAR, INK, "M 10 15 20 15; M 15 10 15 20; M 11.4 11.4 18.6 18.6; M 18.6 11.4 11.4 18.6", 2}},
    {Glyph::GEAR_BADGE, {AMBER, INK, "O 15 15 3.2"}},
    {Glyph::GEAR_BADGE, {INK, CLEAR, "O 15 15 1.2"}},

    {Glyph::PLUS_BADGE, {GREEN, INK, ROUND_BADGE}},
    {Glyph::PLUS_BADGE, {CLEAR, WHITE, "M 12 15 18 15; M 15 12 15 18", 2}},

    {Glyph::BARRED_BADGE, {RED, INK, ROUND_BADGE}},
    {Glyph::BARRED_BADGE, {WHITE, CLEAR, "R 12 14 6 2"}},

    {Glyph::SHIELD_BADGE,
     {BLUE, INK,
      "M 15 9.5 19.5 11 19.5 14; C 19.5 17 17.5 18.5 15 19.5; C 12.5 18.5 10.5 17 10.5 14;"
      "L 10.5 11; Z"}},
    {Glyph::SHIELD_BADGE, {CLEAR, WHITE, "M 12.7 14.2 14.4 16 17.4 12.4", 1.5}},

    {Glyph::UP_BADGE, {GREEN, INK, "M 14.5 9 19.5 14.5 16.5 14.5 16.5 19.5 12.5 19.5 12.5 14.5 9.5 14.5; Z"}},
    {Glyph::SKIP_BADGE, {BLUE, INK, "M 9.5 10.5 14.5 15 9.5 19.5; Z; M 14.5 10.5 19.5 15 14.5 19.5; Z"}},

    {Glyph::BRANCHES, {CLEAR, INK, "M 3.5 6 3.5 16.5 7 16.5; M 3.5 9.5 7 9.5"}},
    {Glyph::BRANCHES, {YELLOW, INK, "R 0.5 0.5 8 5; R 6.5 7.5 8 4; R 6.5 14.5 8 4"}},
};

}  // namespace

std::vector<Shape> ShapesOf(Glyph glyph) {
  std::vector<Shape> shapes;
  for (const Layer& layer : LAYERS) {
    if (layer.glyph == glyph) shapes.push_back(layer.shape);
  }
  return shapes;
}

}  // namespace kavalon
