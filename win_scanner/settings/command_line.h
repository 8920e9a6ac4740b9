// Mirrow's one switch: /BEGINDIR=directory scans that directory and ends the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavalon::mirrow {

class MyCmdLineClass {
 public:
  // The parameter is in UTF-8, as the host gives it. Any other than the switch is ignored.
  void ParseParam(std::string_view parameter);
  // In upper case. Empty when nothing follows the keyword.
  const std::optional<std::string>& StartDirectory() const { return startDirectory_; }

 private:
  std::optional<std::string> startDirectory_;
};

}  // namespace kavalon::mirrow
