// How the on-line scanning window words a detection of the monitor.
#pragma once

#include <string>
#include <string_view>

#include "monitor/protocol.h"

namespace kavalon::mirrow {

std::string_view EventActionText(MonitorEventStatus status);
// Such as "05 Mar 97 - 14:07".
std::string EventTimeText(const DateTime& time);

}  // namespace kavalon::mirrow
