/*
 * Takes the start directory from what follows the keyword, wherever that stands in the parameter:
 * "/begindir=c:\temp" yields "C:\TEMP".
 */
#include "win_scanner/settings/command_line.h"

#include "base/code_page.h"
#include "base/text.h"

namespace kavalon::mirrow {

void MyCmdLineClass::ParseParam(std::string_view parameter) {
  constexpr std::string_view KEYWORD = "BEGINDIR=";
  const std::string text = ToUpper(FromUtf8(CodePage::ANSI, parameter).value_or(std::string(parameter)));
  const size_t keyword = text.find(KEYWORD);
  // A later switch replaces an earlier one, and an empty rest still counts as given.
  if (keyword != std::string::npos) startDirectory_ = text.substr(keyword + KEYWORD.size());
}

}  // namespace kavalon::mirrow
