#include "platform/desktop/desktop_entry.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/code_page.h"

namespace kavalon {
namespace {

std::string WithPrefixOn(std::string_view characters, char prefix, std::string_view text) {
  std::string result;
  for (const char character : text) {
    if (characters.find(character) != std::string_view::npos) result += prefix;
    result += character;
  }
  return result;
}

std::string QuotedArgument(std::string_view argument) {
  return " \"" + WithPrefixOn("%", '%', WithPrefixOn("\"`$\\", '\\', argument)) + '"';
}

bool CanBeValue(std::string_view text) {
  const auto isControl = [](unsigned char character) { return character < ' ' || character == '\x7F'; };
  return DecodeUtf8(text) && std::none_of(text.begin(), text.end(), isControl);
}

std::string ExecValue(const DesktopEntry& entry) {
  const std::filesystem::path& program = entry.command.program;
  // env would take a path with an equals sign for one more variable. The entry starts in its folder.
  const bool looksLikeVariable = program.native().find('=') != std::string::npos;
  std::string value = "env" + QuotedArgument(MACHINE_VARIABLE + ("=" + entry.machineFolder.native())) +
                      QuotedArgument((looksLikeVariable ? "." / program.filename() : program).native());
  for (const std::string& argument : entry.command.arguments) value += QuotedArgument(argument);
  return value;
}

}  // namespace

std::optional<std::string> DesktopEntry::Text() const {
  const std::pair<const char*, std::string> keys[] = {
      {"Type", "Application"},
      {"Name", title},
      {"Comment", "On the machine in " + machineFolder.native()},
      {"Exec", ExecValue(*this)},
      {"Path", command.program.parent_path()},
      {"Terminal", needsTerminal ? "true" : "false"},
      {"Icon", "security-high"},
      {"Categories", "System;Security;"},
  };
  std::string text = "[Desktop Entry]\n";
  for (const auto& [key, value] : keys) {
    if (!CanBeValue(value)) return std::nullopt;
    text.append(key).append("=").append(WithPrefixOn("\\", '\\', value)).append("\n");
  }
  return text;
}

}  // namespace kavalon
