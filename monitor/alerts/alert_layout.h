// The picture of an alert: a framed box with a title, up to ten lines of text and a row of buttons.
#pragma once

#include <span>
#include <string_view>

#include "platform/vmm/message_screen.h"

namespace kavalon::ostrel {

// The buttons are all of one width, and the first letter of each is its key.
void LayoutAlert(MessageScreen& screen, std::string_view text, std::span<const std::string_view> buttons);
// On the screen's last row, under the alert that waits: the monitor stops once the alert is answered.
void DrawStopNotice(MessageScreen& screen);

}  // namespace kavalon::ostrel
