// The window library on a console that plays a script and then answers Esc.
#pragma once

#include "tests/support/console/memory_console.h"
#include "tests/support/machine/fake_clock.h"
#include "textui/text_ui.h"

namespace kavalon::fuzz {

struct ScriptedScreen {
  ScriptedScreen() {
    InitVideo(ui, DisplayAdapter::CGA);
    ApplyColourScheme(ui);
    MouseInstallButtonHandler(ui);
  }

  MemoryConsole console;
  FakeClock clock;
  TextUi ui{console, clock};
};

}  // namespace kavalon::fuzz
