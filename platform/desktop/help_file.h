// A windowed program's help: topics in NAME.HLP and their table of contents in NAME.CNT. Both are ANSI text.
//
// NAME.HLP   ".topic 1000 Selecting a drive" opens a topic, whose text is Markdown. A link's target is the
//            context number of another topic: [the report](3010).
// NAME.CNT   "1 Scanning" is a heading, and "2 Selecting a drive=1000" a topic under the last heading.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace kavalon {

struct HelpTopic {
  std::string title;
  std::string text;
};

struct HelpContentsEntry {
  std::string title;
  std::optional<int> context;  // none for a heading
};

struct HelpFile {
  std::map<int, HelpTopic> topics;
  std::vector<HelpContentsEntry> contents;

  // Lines that make no sense, and entries of the contents that lead nowhere, are left out.
  static HelpFile Parse(std::string_view topicsText, std::string_view contentsText);
  // None when the file cannot be read or holds no topic. The contents file may be missing.
  static std::optional<HelpFile> Load(Dos& dos, std::string_view path);
};

}  // namespace kavalon
