// The window library on a scripted console.
#pragma once

#include <gmock/gmock.h>

#include "tests/support/console/memory_console.h"
#include "tests/support/machine/fake_clock.h"
#include "textui/text_ui.h"

namespace kavalon {

class UiTest : public testing::Test {
 protected:
  explicit UiTest(DisplayAdapter adapter = DisplayAdapter::CGA) {
    InitVideo(ui, adapter);
    ApplyColourScheme(ui);
    if (adapter == DisplayAdapter::VGA) LoadGlyphSet(ui);
    adapter == DisplayAdapter::VGA ? MouseInstall(ui) : MouseInstallButtonHandler(ui);
  }

  void TearDown() override {
    EXPECT_TRUE(console.ScriptDone());
    EXPECT_THAT(console.unansweredScreens, testing::IsEmpty());
  }

  // The picture begins with a line feed, so that it can be written as a block.
  void ExpectPicture(CellArea area, std::string_view picture) {
    EXPECT_EQ('\n' + console.Text(area), picture);
  }
  MemoryConsole& ThenPicture(CellArea area, std::string_view picture) {
    return console.Then([=, this] { ExpectPicture(area, picture); });
  }

  MemoryConsole console;
  FakeClock clock;
  TextUi ui{console, clock};
};

}  // namespace kavalon
