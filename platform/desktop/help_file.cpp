#include "platform/desktop/help_file.h"

#include "base/dos_path.h"
#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon {
namespace {

constexpr std::string_view TOPIC_MARK = ".topic ";
constexpr std::string_view HEADING_MARK = "1 ";
constexpr std::string_view ENTRY_MARK = "2 ";

std::map<int, HelpTopic> ParseTopics(std::string_view text) {
  std::map<int, HelpTopic> topics;
  HelpTopic* current = nullptr;
  for (std::string_view line : SplitLines(text)) {
    if (line.starts_with(TOPIC_MARK)) {
      line.remove_prefix(TOPIC_MARK.size());
      const std::string_view number = line.substr(0, line.find(' '));
      const std::optional<int32_t> context = ParseNumber(number);
      current = context ? &topics[*context] : nullptr;
      if (current) *current = {.title = std::string(Trim(line.substr(number.size())))};
    } else if (current) {
      current->text.append(line).push_back('\n');
    }
  }
  return topics;
}

}  // namespace

HelpFile HelpFile::Parse(std::string_view topicsText, std::string_view contentsText) {
  HelpFile file{.topics = ParseTopics(topicsText)};
  for (std::string_view line : SplitLines(contentsText)) {
    if (line.starts_with(HEADING_MARK)) {
      file.contents.push_back({std::string(line.substr(HEADING_MARK.size())), std::nullopt});
    } else if (line.starts_with(ENTRY_MARK)) {
      line.remove_prefix(ENTRY_MARK.size());
      const size_t equals = line.rfind('=');
      if (equals == std::string_view::npos) continue;
      const std::optional<int32_t> context = ParseNumber(Trim(line.substr(equals + 1)));
      if (context && file.topics.contains(*context)) {
        file.contents.push_back({std::string(line.substr(0, equals)), context});
      }
    }
  }
  return file;
}

std::optional<HelpFile> HelpFile::Load(Dos& dos, std::string_view path) {
  HelpFile file = Parse(ReadWholeFile(dos, path).value_or(""),
                        ReadWholeFile(dos, WithExtension(path, ".CNT")).value_or(""));
  if (file.topics.empty()) return std::nullopt;
  return file;
}

}  // namespace kavalon
