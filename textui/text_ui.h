// The text-mode window library's context: the console, and what lasts from one dialog to the next.
// It outlives every window. Start-up is InitVideo, ApplyColourScheme, on VGA LoadGlyphSet, and
// MouseInstall or MouseInstallButtonHandler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bios/clock.h"
#include "platform/console/console.h"
#include "textui/controls/response_stopwatch.h"
#include "textui/display/colour_scheme.h"
#include "textui/display/glyphs.h"
#include "textui/display/video.h"
#include "textui/help/help_state.h"
#include "textui/input/keyboard.h"
#include "textui/input/mouse.h"
#include "textui/windows/window.h"

namespace kavalon {

struct TextUi {
  TextUi(Console& theConsole, const Clock& theClock);
  TextUi(const TextUi&) = delete;
  TextUi& operator=(const TextUi&) = delete;
  ~TextUi();

  Console& console;
  const Clock& clock;
  Screen& videoMemory;

  DisplayState display;
  ActiveColours colours;
  CheckGlyphSets checkGlyphs = PLAIN_CHECK_GLYPHS;
  KeyboardState keyboard;
  MouseState mouse;
  WindowSettings windows;
  ResponseStopwatch stopwatch;
  HelpState help;
  // The popup that ShowPopupLines was asked to leave open.
  TextWindow popup;
};

}  // namespace kavalon
