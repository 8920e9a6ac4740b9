// The full-screen viewer of text files.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

// Shows the file from the offset on, or says that it cannot be opened. Its Help button shows the current
// help context.
void ViewTextFile(TextUi& ui, Dos& dos, std::string_view path, int32_t startOffset = 0);

}  // namespace kavalon::tarnby
