/*
 * Fills TextUi::colours with the attributes for one display class. ApplyColourScheme makes a
 * single ColourScheme from that class and hands it to four setters, each of which writes its own
 * part of ActiveColours. On VGA it loads the palette registers as well, because the VGA attributes
 * are seen through them. The scan screen's setter copies the dialog buttons, so it has to run
 * after the dialogs' setter. A class that changes later has no effect on the attributes until
 * ApplyColourScheme runs again.
 */
#include "textui/display/colour_scheme.h"

#include "textui/text_ui.h"

namespace kavalon {
namespace {

// Entry i goes to palette register i. The low four bits of a text attribute select the register
// for the character, so changing one entry alters each VGA attribute that uses that register.
constexpr std::array<uint8_t, PALETTE_REGISTERS> VGA_PALETTE = {
    0x00, 0x01, 0x3F, 0x0B, 0x04, 0x38, 0x31, 0x07, 0x24, 0x39, 0x0F, 0x3B, 0x30, 0x03, 0x3E, 0x02};

// Picks one display class's attribute from a choice for each: monochrome, colour, VGA.
class ColourScheme {
 public:
  using Choices = std::array<uint8_t, 3>;

  explicit ColourScheme(DisplayClass displayClass) : class_(displayClass) {}

  // The class is itself the index, so the order of DisplayClass must stay mono, colour, VGA. From
  // {0x70, 0x1F, 0x12} a mono display gets 0x70, a colour one 0x1F and VGA 0x12.
  uint8_t Pick(Choices choices) const { return choices[class_]; }

  // The four sets share one type, so the compiler does not notice two that are swapped. Their
  // order must match the fields of WindowColours.
  WindowColours Window(Choices frame, Choices title, Choices text, Choices highlight) const {
    return {Pick(frame), Pick(title), Pick(text), Pick(highlight)};
  }

  ButtonColours Buttons(Choices normal, Choices focused, Choices shadow) const {
    return {Pick(normal), Pick(focused), Pick(shadow)};
  }

  // A mono display gets a shadow of characters whatever kind the caller names; kindInColour counts
  // for the other two classes only.
  WindowShadow Shadow(Choices attribute, ShadowKind kindInColour = SHADOW_CHARACTERS) const {
    return {class_ == DISPLAY_MONO ? SHADOW_CHARACTERS : kindInColour, Pick({0xB1, 0xDF, 0xDF}),
            Pick({0xB1, 0xDB, 0xDB}), Pick(attribute)};
  }

  // The thin lines of FRAME_CUSTOM are characters redefined on VGA only, so the other classes take
  // the single frame.
  FrameStyle DialogFrame() const { return class_ == DISPLAY_VGA ? FRAME_CUSTOM : FRAME_SINGLE; }

 private:
  DisplayClass class_;
};

void SetScreenColours(ActiveColours& colours, const ColourScheme& scheme) {
  colours.background = scheme.Pick({0x0F, 0x30, 0x30});
  colours.titleRow = scheme.Pick({0x0F, 0x1F, 0x12});
  colours.statusLine = scheme.Pick({0x70, 0x1F, 0x12});
  colours.criticalError = scheme.Pick({0x70, 0x70, 0x4E});
  colours.fileViewer = {scheme.Pick({0x0F, 0x2F, 0x12}), scheme.Pick({0x0F, 0x30, 0x30})};
  colours.helpLinks = {.link = scheme.Pick({0x0F, 0x1F, 0x62}),
                       .current = scheme.Pick({0x70, 0x4E, 0x32}),
                       .phrase = scheme.Pick({0x0F, 0x1E, 0x6E})};
}

void SetListColours(ActiveColours& colours, const ColourScheme& scheme) {
  // The same choices as for the screen's status line; a change to one needs the other if the rows
  // are to match.
  const uint8_t statusRow = scheme.Pick({0x70, 0x1F, 0x12});
  colours.menuBarTitle = scheme.Pick({0x70, 0x5F, 0x6B});
  colours.menuBarCurrentTitle = scheme.Pick({0x0F, 0x0F, 0x02});
  colours.listMarkAttribute = scheme.Pick({0x0F, 0x0F, 0x02});
  colours.pullDown = {.window = {scheme.Window({0x07, 0x70, 0x20}, {0x07, 0x70, 0x42}, {0x07, 0x71, 0x29},
                                               {0x70, 0x4E, 0x4E}),
                                 scheme.Shadow({0x07, 0x30, 0x35})},
                      .hotKeyAttribute = scheme.Pick({0x0F, 0x74, 0x28}),
                      .statusRowAttribute = statusRow};
  // No shadow or frame is given, so this list keeps the defaults of WindowStyle: SHADOW_NONE and
  // FRAME_SINGLE.
  colours.dialogList = {.window = {scheme.Window({0x07, 0x17, 0x57}, {0x70, 0x1E, 0x42}, {0x07, 0x17, 0x57},
                                                 {0x70, 0x2F, 0x32})},
                        .hotKeyAttribute = scheme.Pick({0x0F, 0x17, 0x57}),
                        .statusRowAttribute = statusRow};
  colours.viewer = {.window = {scheme.Window({0x70, 0x04, 0x52}, {0x70, 0x04, 0x12}, {0x70, 0x07, 0x57},
                                             {0x07, 0x74, 0x07}),
                               scheme.Shadow({0x07, 0x38, 0x30})},
                    .hotKeyAttribute = scheme.Pick({0x0F, 0x74, 0x57}),
                    .statusRowAttribute = statusRow};
}

void SetDialogColours(ActiveColours& colours, const ColourScheme& scheme) {
  colours.dialog = {
      scheme.Window({0x07, 0x17, 0x62}, {0x0F, 0x4E, 0x4E}, {0x07, 0x17, 0x67}, {0x70, 0x2F, 0x6E}),
      scheme.Shadow({0x07, 0x30, 0x30}), scheme.DialogFrame()};
  colours.dialogLabel = scheme.Pick({0x0F, 0x1E, 0x6E});
  colours.dialogButtons = scheme.Buttons({0x70, 0x4F, 0x7C}, {0x0F, 0x2F, 0x32}, {0x0F, 0x10, 0x65});
  colours.checkGroupAttributes = {.item = scheme.Pick({0x07, 0x17, 0x67}),
                                  .focused = scheme.Pick({0x70, 0x2F, 0x32}),
                                  .caption = scheme.Pick({0x0F, 0x1E, 0x6E})};
  colours.inputFieldAttributes = {.label = scheme.Pick({0x07, 0x17, 0x67}),
                                  .idle = scheme.Pick({0x0F, 0x07, 0x17}),
                                  .editing = scheme.Pick({0x70, 0x2F, 0x32})};
  // The text under this shadow stays readable on colour and VGA, while on mono Shadow turns the
  // kind back into SHADOW_CHARACTERS.
  colours.messageBox = {
      scheme.Window({0x07, 0x4F, 0x42}, {0x0F, 0x4F, 0x4E}, {0x70, 0x4E, 0x4E}, {0x0F, 0x2F, 0x4E}),
      scheme.Shadow({0x07, 0x30, 0x05}, SHADOW_RECOLOUR), scheme.DialogFrame()};
  colours.messageButtons = scheme.Buttons({0x07, 0x70, 0x75}, {0x0F, 0x2F, 0x32}, {0x70, 0x40, 0x45});
}

void SetScanScreenColours(ActiveColours& colours, const ColourScheme& scheme) {
  const ColourScheme::Choices frame = {0x07, 0x74, 0x60};
  colours.scanWindows = {
      scheme.Window(frame, {0x70, 0x34, 0x34}, {0x70, 0x30, 0x30}, {0x70, 0x3F, 0x32}),
      scheme.Window(frame, {0x07, 0x74, 0x60}, {0x07, 0x71, 0x62}, {0x07, 0x71, 0x60}),
      scheme.Window(frame, {0x70, 0x4E, 0x4E}, {0x07, 0x71, 0x62}, {0x0F, 0x7E, 0x6B}),
      scheme.Window(frame, {0x07, 0x74, 0x67}, {0x07, 0x70, 0x67}, {0x0F, 0x7E, 0x6E}),
      scheme.Window(frame, {0x07, 0x74, 0x60}, {0x0F, 0x1F, 0x1B}, {0x07, 0x2F, 0x60}),
  };
  // Needs dialogButtons to be set already. Only the shadow on a colour display then differs, 0x70
  // in place of 0x10; mono and VGA pick the value just copied.
  colours.scanButtons = colours.dialogButtons;
  // In colour the scan screen is grey where a dialog is blue.
  colours.scanButtons.shadow =
      scheme.Pick({colours.dialogButtons.shadow, 0x70, colours.dialogButtons.shadow});
}

}  // namespace

void ApplyColourScheme(TextUi& ui) {
  if (ui.display.displayClass == DISPLAY_VGA) {
    for (int i = 0; i < PALETTE_REGISTERS; ++i) ui.videoMemory.SetPaletteRegister(i, VGA_PALETTE[i]);
  }
  const ColourScheme scheme(ui.display.displayClass);
  SetScreenColours(ui.colours, scheme);
  SetListColours(ui.colours, scheme);
  SetDialogColours(ui.colours, scheme);
  SetScanScreenColours(ui.colours, scheme);
  // ShowStatusLine reads the attribute from the display state and not from the colours, so the two
  // are kept equal here.
  ui.display.statusAttribute = ui.colours.statusLine;
}

}  // namespace kavalon
