// TARNBY.HLP: a header, topic records sorted by name, and the topics' lines, each ended by CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "platform/dos/files.h"

namespace kavalon {

constexpr std::string_view HELP_FILE_NAME = "TARNBY.HLP";

struct HelpFileHeader {
  static constexpr size_t SIZE = 122;
  static constexpr size_t TOPIC_COUNT = 120;
  // Both stand somewhere in it.
  static constexpr std::string_view PRODUCT_TEXT = "Kavalon Tarnby Ver";
  static constexpr std::string_view NOTICE_TEXT =
      "help file.\n\rPlease keep this file in KAVALON directory.\n\r\x1A";

  // None for a file of another kind.
  static std::optional<HelpFileHeader> Read(const DosFile& file);

  int topicCount = 0;
};

struct HelpTopic {
  static constexpr size_t SIZE = 108;
  static constexpr size_t NAME_SIZE = 100;
  static constexpr size_t TEXT_OFFSET = 100;
  static constexpr size_t LINE_COUNT = 104;

  std::string name;
  uint32_t textOffset = 0;
  // Of the lines after the first.
  int lineCount = 0;
};

// With its CR LF. A longer run of bytes makes several lines.
constexpr size_t LONGEST_HELP_LINE = 120;
// What is shown of one topic, when memory is ample.
constexpr size_t MOST_HELP_LINES = 499;
constexpr size_t MOST_HELP_TEXT = 8000;

// The room for one topic's lines and their bytes.
struct HelpRoom {
  size_t lines = MOST_HELP_LINES;
  size_t text = MOST_HELP_TEXT;
};

// The records are in the order of these.
std::string HelpSortKey(std::string_view name);

std::optional<HelpTopic> FindHelpTopic(const DosFile& file, std::string_view name, int topicCount);
// As much of it as the file has and the room takes, with the links' markers. No line is empty.
std::vector<std::string> LoadHelpTopicText(const DosFile& file, const HelpTopic& topic, HelpRoom room = {});

}  // namespace kavalon
