/*
 * Keeps ui.mouse in step with the mouse driver. An install function sets the handler, which notes
 * left clicks and, for the graphic pointer, redraws the arrow as the mouse moves. MouseReadState
 * turns the driver's coordinates into cells with the shifts of the installed mode, and the waiting
 * functions build on it.
 */
#include "textui/input/mouse.h"

#include "textui/input/graphic_pointer.h"
#include "textui/text_ui.h"

namespace kavalon {
namespace {

constexpr int LEFT_BUTTON_EVENTS = MOUSE_LEFT_PRESSED | MOUSE_LEFT_RELEASED;

void TrackMouseButtons(MouseState& mouse, const MouseEvent& event) {
  mouse.mouseClickComplete = event.mask & MOUSE_LEFT_RELEASED;
  if (mouse.mouseClickComplete) mouse.mouseClicked = true;
}

// For the driver's own pointer.
void MouseButtonCallback(TextUi& ui, const MouseEvent& event) { TrackMouseButtons(ui.mouse, event); }

// For the graphic pointer. Events arrive only while input is read, never in the middle of drawing.
void MouseEventHandler(TextUi& ui, const MouseEvent& event) {
  ui.mouse.lastEvent = event;
  // A plain move must not get through, for it would clear mouseClickComplete.
  if (event.mask & LEFT_BUTTON_EVENTS) TrackMouseButtons(ui.mouse, event);
  if (ui.mouse.pointerVisible) DrawGraphicPointer(ui);
}

// The handler keeps a reference to ui, which must therefore outlive it.
void InstallHandler(TextUi& ui, int mask, void (*handler)(TextUi&, const MouseEvent&)) {
  ui.console.TheMouse().MouseSetEventHandler(mask,
                                             [&ui, handler](const MouseEvent& event) { handler(ui, event); });
  ShowMouse(ui);
}

void SetPointerVisible(TextUi& ui, bool visible) {
  if (!ui.mouse.mousePresent) return;
  ui.mouse.pointerVisible = visible;
  if (ui.mouse.pointerMode != DISPLAY_VGA) {
    ui.console.TheMouse().ShowPointer(visible);
  } else if (visible) {
    DrawGraphicPointer(ui);
  } else {
    EraseGraphicPointer(ui);
  }
}

}  // namespace

bool MouseReset(TextUi& ui) {
  // The pointer goes first, while pointerMode and the block it covers are still known; the next
  // line sets both back to their defaults.
  HideMouse(ui);
  ui.mouse = {.mousePresent = ui.mouse.mousePresent};
  return ui.console.ResetMouse();
}

void MouseInstall(TextUi& ui) {
  if (!ui.mouse.mousePresent) return;
  ui.mouse.pointerMode = DISPLAY_VGA;
  // With these shifts the largest coordinates fall in the last cell: 5056 >> 6 is column 79 and
  // 6272 >> 8 is row 24.
  ui.mouse.mouseShiftX = GRAPHIC_SHIFT_X;
  ui.mouse.mouseShiftY = GRAPHIC_SHIFT_Y;
  ui.console.TheMouse().MouseSetXRange(0, GRAPHIC_MAXIMUM_X);
  ui.console.TheMouse().MouseSetYRange(0, GRAPHIC_MAXIMUM_Y);
  InstallHandler(ui, MOUSE_MOVED | LEFT_BUTTON_EVENTS, MouseEventHandler);
}

void MouseInstallButtonHandler(TextUi& ui) {
  if (ui.mouse.mousePresent) InstallHandler(ui, LEFT_BUTTON_EVENTS, MouseButtonCallback);
}

void ShowMouse(TextUi& ui) { SetPointerVisible(ui, true); }

void HideMouse(TextUi& ui) { SetPointerVisible(ui, false); }

int MouseReadState(TextUi& ui) {
  MouseState& mouse = ui.mouse;
  if (!mouse.mousePresent) return 0;
  ui.console.PollMouse();
  const MouseEvent& state = ui.console.TheMouse().State();
  mouse.mouseColumn = state.x >> mouse.mouseShiftX;
  mouse.mouseRow = state.y >> mouse.mouseShiftY;
  mouse.mouseButtons = state.buttons;
  return mouse.mouseButtons;
}

bool WaitForMouse(TextUi& ui) {
  // A key wins when both it and the mouse are waiting.
  if (!ui.mouse.mousePresent || ui.console.WaitForInput() != Console::Wait::INPUT || KeyPressed(ui))
    return false;
  // An earlier click was meant for whatever the screen showed then.
  ui.mouse.mouseClicked = ui.mouse.mouseClickComplete = false;
  MouseReadState(ui);
  return true;
}

bool WaitMouseRelease(TextUi& ui, int milliseconds) {
  while (ui.mouse.mouseButtons != 0) {
    // The time runs anew on each round, so moving the mouse with the button held puts off the
    // repeat.
    if (ui.console.WaitForInput(milliseconds) == Console::Wait::TIMED_OUT) return false;
    if (!WaitForMouse(ui)) break;
  }
  return true;
}

// An inner object finds the pointer hidden already and does nothing at its end, so it is the
// outermost that brings the pointer back.
HiddenMouse::HiddenMouse(TextUi& ui) : ui_(ui), wasVisible_(ui.mouse.pointerVisible) {
  if (wasVisible_) HideMouse(ui_);
}

HiddenMouse::~HiddenMouse() {
  if (wasVisible_) ShowMouse(ui_);
}

}  // namespace kavalon
