// The rows that the file viewer shows for a file, which may be of any kind and any size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon::mirrow {

// Empty lines are not counted.
constexpr size_t MAX_VIEWED_LINES = 1000;
// All that a list box holds, empty lines included.
constexpr size_t MAX_VIEWED_ROWS = 32767;

struct ViewedText {
  enum class Outcome { WHOLE, TOO_MANY_LINES, TOO_MANY_ROWS, CANNOT_OPEN, CANNOT_READ };

  Outcome outcome = Outcome::WHOLE;
  // Printable ASCII and tabs. A line of more than 254 characters takes several rows.
  std::vector<std::string> rows;
};

ViewedText LoadViewedText(Dos& dos, std::string_view path);

}  // namespace kavalon::mirrow
