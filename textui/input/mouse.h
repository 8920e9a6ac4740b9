// The mouse in character cells, its clicks, and on VGA the arrow drawn from four redefined characters.
// Without a mouse every operation does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console/mouse_driver.h"
#include "textui/display/video.h"

namespace kavalon {

struct TextUi;

struct MouseState {
  bool mousePresent = false;
  // As of the last MouseReadState.
  int mouseRow = 0;
  int mouseColumn = 0;
  int mouseButtons = 0;
  // Both are set when the left button is released. Whoever acts on the click clears them; the next press
  // clears mouseClickComplete.
  bool mouseClicked = false;
  bool mouseClickComplete = false;

  // DISPLAY_VGA from MouseInstall on: the graphic pointer. Anything else: the driver's.
  DisplayClass pointerMode = DISPLAY_MONO;
  int mouseShiftX = 3;
  int mouseShiftY = 3;
  MouseEvent lastEvent;
  bool pointerVisible = false;
  bool pointerDrawn = false;
  CellPosition pointerBlock;
  std::array<uint8_t, 4> charactersUnderPointer{};
};

// Whether there is a mouse. Removes the pointer and the handler.
bool MouseReset(TextUi& ui);
// One of these follows InitVideo: the first for DISPLAY_VGA, else the second. Both show the pointer.
void MouseInstall(TextUi& ui);
void MouseInstallButtonHandler(TextUi& ui);

void ShowMouse(TextUi& ui);
void HideMouse(TextUi& ui);
// Takes the next thing that the mouse has done, never skipping a press or a release, and returns the
// buttons that are down. As cheap as KeyPressed; a loop that polls calls both.
int MouseReadState(TextUi& ui);
// Sleeps until the mouse has done something, and reads it. False when GetKey has an answer instead.
bool WaitForMouse(TextUi& ui);
// False when a button is still held after that long, so that it can repeat. A key ends the wait.
bool WaitMouseRelease(TextUi& ui, int milliseconds);

// Keeps the pointer off the screen for as long as it lives. These nest.
class HiddenMouse {
 public:
  explicit HiddenMouse(TextUi& ui);
  HiddenMouse(const HiddenMouse&) = delete;
  HiddenMouse& operator=(const HiddenMouse&) = delete;
  ~HiddenMouse();

 private:
  TextUi& ui_;
  bool wasVisible_;
};

}  // namespace kavalon
