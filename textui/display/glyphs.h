// The characters that are redefined on VGA: check boxes, radio buttons, thin frames and small pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console/screen.h"

namespace kavalon {

struct TextUi;

struct CheckGlyphs {
  char left;
  char set;
  char clear;
  char right;
};

enum CheckGlyphSet { CHECK_BOX_GLYPHS, RADIO_BUTTON_GLYPHS };
using CheckGlyphSets = std::array<CheckGlyphs, 2>;

constexpr CheckGlyphSets PLAIN_CHECK_GLYPHS = {{{'[', '\xFB', ' ', ']'}, {'(', '\x04', ' ', ')'}}};

// Pictures, once LoadGlyphSet has run.
constexpr std::string_view FOLDER_ICON = "\xD8\x82";
constexpr std::string_view HARD_DISK_PICTURE = "\xD5\xD7\xD7\x83";
constexpr std::string_view FLOPPY_PICTURE = "\xD5\xD7\xDD\x84";
constexpr std::string_view REMOTE_DRIVE_PICTURE = "\xD5\xD7\xD7\x85";

void WriteGlyph(TextUi& ui, uint8_t code, const Glyph& glyph);
GlyphBitmap ReadGlyph(const TextUi& ui, uint8_t code);

// For DISPLAY_VGA only.
void LoadGlyphSet(TextUi& ui);

}  // namespace kavalon
