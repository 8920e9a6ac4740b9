/*
 * Formats into a small stack buffer first, and allocates to measure only when the text does not
 * fit.
 */
#include "base/format.h"

#include <algorithm>
#include <cstdio>

namespace kavalon {

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatList(format, arguments);
  va_end(arguments);
  return text;
}

std::string FormatList(const char* format, va_list arguments) {
  char line[128];
  va_list firstTry;
  // vsnprintf uses up the list it gets, so the first try takes a copy and leaves the original for
  // the second.
  va_copy(firstTry, arguments);
  const size_t length = std::max(0, std::vsnprintf(line, sizeof line, format, firstTry));
  va_end(firstTry);
  if (length < sizeof line) return {line, length};

  std::string text(length, '\0');
  std::vsnprintf(text.data(), length + 1, format, arguments);
  return text;
}

}  // namespace kavalon
