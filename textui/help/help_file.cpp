/*
 * Reads the help file's header, looks up a topic by name and cuts its text into lines. The count
 * from HelpFileHeader::Read bounds the search in FindHelpTopic, and the record found there tells
 * LoadHelpTopicText where the text starts. Failed reads come back as an empty result.
 */
#include "textui/help/help_file.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace kavalon {
namespace {

std::optional<HelpTopic> ReadHelpTopic(const DosFile& file, int index) {
  std::array<uint8_t, HelpTopic::SIZE> bytes{};
  // The records follow the header without gaps: index 2 is read from 122 + 2 * 108 = 338.
  if (!file.ReadAt(HelpFileHeader::SIZE + index * HelpTopic::SIZE, bytes)) return std::nullopt;
  const ByteView record = bytes;
  return HelpTopic{record.Text(0, HelpTopic::NAME_SIZE), record.U32(HelpTopic::TEXT_OFFSET),
                   record.S16(HelpTopic::LINE_COUNT)};
}

// Takes the line off the front of the text. Its CR stays, as a blank.
std::string ReadHelpLine(std::string_view& text) {
  // The line end is sought within the first 120 bytes only. "Keys\r\nNext" gives "Keys " and
  // leaves "Next"; with no line end in reach, all of those bytes become a line. Some bytes go each
  // time, so the caller's loop ends.
  std::string line(text.substr(0, LONGEST_HELP_LINE));
  const size_t end = line.find("\r\n");
  text.remove_prefix(end == std::string::npos ? line.size() : end + 2);
  if (end != std::string::npos) line.resize(end + 1);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\0' || c == '\t' || c == '\r'; }, ' ');
  return line;
}

}  // namespace

std::optional<HelpFileHeader> HelpFileHeader::Read(const DosFile& file) {
  std::array<uint8_t, SIZE> bytes{};
  if (!file.ReadAt(0, bytes)) return std::nullopt;
  const ByteView header = bytes;
  const auto holds = [&](std::string_view text) {
    return header.AsText().find(text) != std::string_view::npos;
  };
  if (!holds(PRODUCT_TEXT) || !holds(NOTICE_TEXT)) return std::nullopt;
  return HelpFileHeader{header.U16(TOPIC_COUNT)};
}

std::string HelpSortKey(std::string_view name) { return ToLower(name); }

std::optional<HelpTopic> FindHelpTopic(const DosFile& file, std::string_view name, int topicCount) {
  const std::string wanted = HelpSortKey(name);
  // With 10 topics the first probe is 4; if its key sorts after the wanted one, the next is 1. A
  // count of 0 makes no probe, and a failed read counts as not found.
  for (int first = 0, last = topicCount - 1; first <= last;) {
    const int middle = (first + last) / 2;
    std::optional<HelpTopic> topic = ReadHelpTopic(file, middle);
    if (!topic) break;
    const int order = HelpSortKey(topic->name).compare(wanted);
    if (order == 0) return topic;
    if (order > 0) {
      last = middle - 1;
    } else {
      first = middle + 1;
    }
  }
  return std::nullopt;
}

std::vector<std::string> LoadHelpTopicText(const DosFile& file, const HelpTopic& topic, HelpRoom room) {
  // Worked out in 64 bits so that an offset past the end of the file goes below zero and is
  // clamped to 0. With 20000 bytes in the file and an offset of 19500, 500 are read.
  Bytes bytes(
      std::clamp<int64_t>(int64_t{file.Length()} - topic.textOffset, 0, static_cast<int64_t>(room.text)));
  if (bytes.empty() || !file.ReadAt(topic.textOffset, bytes)) return {};
  // A lineCount of 0 still means one line. A negative sum is raised to 0 before it becomes
  // unsigned, where it would turn into a huge count.
  const size_t count = std::min<size_t>(std::max(topic.lineCount + 1, 0), room.lines);
  std::vector<std::string> lines;
  for (std::string_view text = ByteView(bytes).AsText(); !text.empty() && lines.size() < count;) {
    lines.push_back(ReadHelpLine(text));
  }
  return lines;
}

}  // namespace kavalon
