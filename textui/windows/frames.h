// Frames, group boxes and dividing lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "textui/windows/window.h"

namespace kavalon {

// A frame that would leave the screen is not drawn.
void DrawFrame(TextUi& ui, WindowPlace place, FrameStyle style, uint8_t attribute);
// Growing frames, from the centre out to the place.
void ExplodeWindowFrame(TextUi& ui, WindowPlace place, FrameStyle style, uint8_t attribute);

// In the text attribute. Row `bottom` and column `right` lie just outside the frame.
void DrawFrameInWindow(WindowRecord& window, int top, int left, int bottom, int right, FrameStyle style);
// The place is relative to the window. The caption may be empty.
void DrawGroupBox(WindowRecord& window, uint8_t captionAttribute, std::string_view caption,
                  WindowPlace place);
// From frame to frame, joined to the lines that it meets.
void DrawDividerLine(WindowRecord& window, int row);
// The style's right side downwards, in the frame attribute.
void DrawVerticalGlyphRun(WindowRecord& window, int column, int row, FrameStyle style, int count);
// The style's top line, printed through the cursor.
void DrawHorizontalGlyphRun(WindowRecord& window, int column, int row, FrameStyle style, int count);

}  // namespace kavalon
