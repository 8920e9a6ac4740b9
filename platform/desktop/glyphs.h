// The drawings that all icons are made of: flat colours and dark outlines on a grid of 20 by 20.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kavalon {

constexpr int GLYPH_PIXELS = 20;

enum class Glyph {
  // Things
  SHIELD,
  FLOPPY_DISK,
  HARD_DISK,
  NETWORK_DISK,
  FOLDER,
  PAGE,
  PAGES,
  SCREEN,
  BOOK,
  DOOR,
  BUG,
  // Signs
  INFORMATION,
  QUESTION,
  WARNING,
  STOP,
  CHECK,
  CROSS,
  PLUS,
  MINUS,
  REMEDY,
  PENCIL,
  UNDO,
  SKIP,
  // Badges, for the lower right corner of a thing
  LENS_BADGE,
  GEAR_BADGE,
  PLUS_BADGE,
  BARRED_BADGE,
  SHIELD_BADGE,
  UP_BADGE,
  SKIP_BADGE,
  BRANCHES,
};

// The outline is a list of segments with ';' between them:
//   R x y width height   a rectangle          M x y x y ...   starts a line through the points
//   O x y radius         a circle             L x y ...       continues it
//   Z                    closes the line      C x y x y x y   continues it with a cubic curve
struct Shape {
  uint32_t fill;  // 0xAARRGGBB
  uint32_t line;
  std::string_view outline;
  double strokeWidth = 0;  // 0 for the family's thin outline
};

// From the bottom up.
std::vector<Shape> ShapesOf(Glyph glyph);

}  // namespace kavalon
