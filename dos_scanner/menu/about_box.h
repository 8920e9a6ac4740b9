// Help > About.
#pragma once

#include "textui/text_ui.h"

namespace kavalon::tarnby {

void ShowAboutBox(TextUi& ui);

}  // namespace kavalon::tarnby
