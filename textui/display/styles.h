// How a window looks: its colours, its frame and its shadow.
#pragma once

#include <cstdint>

namespace kavalon {

struct WindowColours {
  uint8_t frame = 0x07;
  uint8_t title = 0x07;
  uint8_t text = 0x07;
  uint8_t highlight = 0x70;
};

enum FrameStyle {
  FRAME_SINGLE,
  FRAME_DOUBLE,
  FRAME_DOUBLE_SIDES,
  FRAME_DOUBLE_LINES,
  FRAME_BLOCK,
  FRAME_BLANK,
  FRAME_CUSTOM,  // thin lines on VGA, else FRAME_SINGLE
  FRAME_NONE,    // opening such a window draws neither frame, title nor interior
};

enum ShadowKind {
  SHADOW_NONE = 1,
  SHADOW_CHARACTERS,
  SHADOW_RECOLOUR,  // the cells under it keep their characters
};

struct WindowShadow {
  ShadowKind kind = SHADOW_NONE;
  uint8_t bottomCharacter = ' ';
  uint8_t rightCharacter = ' ';
  uint8_t attribute = 0x07;
};

struct WindowStyle {
  WindowColours colours;
  WindowShadow shadow;
  FrameStyle frameStyle = FRAME_SINGLE;
};

struct ButtonColours {
  uint8_t normal = 0x70;
  uint8_t focused = 0x0F;
  uint8_t shadow = 0x07;
};

}  // namespace kavalon
