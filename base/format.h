// printf-style formatting into a string. The compiler checks every format, so a text that came from a
// file or a name can only ever be an argument.
#pragma once

#include <cstdarg>
#include <string>

namespace kavalon {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string FormatList(const char* format, va_list arguments);

}  // namespace kavalon
