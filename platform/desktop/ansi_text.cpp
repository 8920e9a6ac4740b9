/*
 * Converts between text in the ANSI code page and QString, with UTF-8 in between.
 */
#include "platform/desktop/ansi_text.h"

#include "base/code_page.h"

namespace kavalon {

QString FromAnsi(std::string_view text) { return QString::fromStdString(ToUtf8(CodePage::ANSI, text)); }

std::optional<std::string> ToAnsi(const QString& text) {
  return FromUtf8(CodePage::ANSI, text.toStdString());
}

}  // namespace kavalon
