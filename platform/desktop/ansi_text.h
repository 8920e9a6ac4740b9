// Between the programs' texts, which are in the ANSI code page, and Qt's.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace kavalon {

QString FromAnsi(std::string_view text);
// None when the text holds a character that the code page lacks.
std::optional<std::string> ToAnsi(const QString& text);

}  // namespace kavalon
