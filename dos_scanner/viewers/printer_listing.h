// Lines printed in numbered pages, each under an underlined title.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

constexpr int DEFAULT_LINES_PER_PAGE = 58;

// The number entered, or 0 when the user cancels.
int PageSettingDialog(TextUi& ui, int top, int left, std::string_view label, int value);

// The listing ends at the first empty line, if there is one.
void WriteListing(Machine& machine, int linesPerPage, std::string_view title,
                  const std::vector<std::string>& lines);
// The same for a file, from an offset on.
void WriteListing(Machine& machine, int linesPerPage, std::string_view title, Dos& dos, std::string_view path,
                  int32_t startOffset);

}  // namespace kavalon::tarnby
