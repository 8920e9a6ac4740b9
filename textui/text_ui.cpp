#include "textui/text_ui.h"

namespace kavalon {

TextUi::TextUi(Console& theConsole, const Clock& theClock)
    : console(theConsole), clock(theClock), videoMemory(theConsole.TheScreen()), stopwatch(theClock) {}

TextUi::~TextUi() {
  CloseTextWindow(popup);
  // The driver's event handler refers to this object.
  console.TheMouse().Reset();
}

}  // namespace kavalon
