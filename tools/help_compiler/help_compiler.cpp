/*
 * Turns help sources into the bytes of a help file in two passes. Read gathers the topics of all
 * sources into one sorted map, and Finish then trims, checks and writes them; links can be checked
 * only then, because a topic may link to one in a later source. Errors are collected instead of
 * ending the work, so one run reports as many as it can. A single error leaves the file empty,
 * which lets Write rely on everything that Check demands.
 */
#include "tools/help_compiler/help_compiler.h"

#include <map>

#include "base/code_page.h"
#include "base/format.h"
#include "base/text.h"
#include "textui/help/help_file.h"
#include "textui/help/help_links.h"
#include "textui/help/help_state.h"

namespace kavalon {
namespace {

// The space is part of the mark: a line "==Index" is ordinary text.
constexpr std::string_view TOPIC_MARK = "== ";
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view VERSION_TEXT = " 6.0 ";

// The text is already in code page 437, one byte for a character, so its size is also its width on
// the screen.
struct SourceLine {
  std::string place;
  std::string text;
};

struct Topic {
  SourceLine heading;
  std::vector<SourceLine> lines;

  // The last line gets its line end too. Check measures this same string, so the limit applies to
  // exactly what Write stores.
  std::string Text() const {
    std::string text;
    for (const SourceLine& line : lines) text.append(line.text).append(LINE_END);
    return text;
  }
};

class Compiler {
 public:
  void Read(const HelpSource& source) {
    // Starts as null for each source, so a file cannot carry on the last topic of the one before.
    // The pointer stays good while topics are added, since a std::map does not move its entries.
    Topic* topic = nullptr;
    int number = 0;
    for (const std::string_view raw : SplitLines(source.text)) {
      const std::string place = Format("%s:%d", source.fileName.c_str(), ++number);
      // Tested before the conversion, so a comment may hold characters outside the code page. The
      // '#' has to be in the first column; the line was counted above all the same.
      if (raw.starts_with('#')) continue;
      const std::optional<std::string> text = FromUtf8(CodePage::OEM, TrimRight(raw));
      if (!text) {
        Fail(place, "a character is not in code page 437");
      } else if (text->starts_with(TOPIC_MARK)) {
        topic = BeginTopic({place, std::string(Trim(text->substr(TOPIC_MARK.size())))});
      } else if (!topic) {
        if (!text->empty()) Fail(place, "text before the first topic");
      } else if (!text->empty() || !topic->lines.empty()) {
        topic->lines.push_back({place, *text});
      }
    }
  }

  CompiledHelp Finish() {
    if (!topics_.contains(HelpSortKey(HELP_INDEX))) Fail("help", "there is no topic Index");
    // Trailing blank lines go first, so that they neither count towards the limits nor make an
    // empty topic look filled.
    for (auto& [key, topic] : topics_) {
      while (!topic.lines.empty() && topic.lines.back().text.empty()) topic.lines.pop_back();
      Check(topic);
    }
    return {errors_.empty() ? Write() : Bytes(), errors_};
  }

 private:
  void Fail(const std::string& place, const std::string& what) { errors_.push_back(place + ": " + what); }

  Topic* BeginTopic(const SourceLine& heading) {
    // One byte of the field is kept free: with a limit of 99 characters, a name of 100 is refused.
    if (heading.text.size() >= HelpTopic::NAME_SIZE) Fail(heading.place, "the name is too long");
    // A repeated name leaves the first topic in place and returns it, so the lines that follow are
    // still read and checked, though the error already rules out a file.
    const auto [entry, isNew] = topics_.try_emplace(HelpSortKey(heading.text), Topic{heading});
    if (!isNew) Fail(heading.place, "the topic is already at " + entry->second.heading.place);
    return &entry->second;
  }

  void Check(const Topic& topic) {
    size_t linkCount = 0;
    for (const SourceLine& line : topic.lines) linkCount += CheckLine(line);
    if (topic.lines.empty()) Fail(topic.heading.place, "the topic has no text");
    if (topic.lines.size() > MOST_HELP_LINES || topic.Text().size() > MOST_HELP_TEXT) {
      Fail(topic.heading.place, "the topic is too long");
    }
    if (linkCount > MOST_HELP_LINKS) Fail(topic.heading.place, "the topic has too many links");
  }

  // Returns the number of its links and phrases.
  size_t CheckLine(const SourceLine& line) {
    std::string shown = line.text;
    std::vector<HelpLink> links;
    // Takes the markers out of shown and collects the links. SIZE_MAX lifts the limit on their
    // number, so that Check can see when a topic has too many.
    ParseHelpLine(shown, 0, links, SIZE_MAX);
    // Two limits: the first on the width as displayed, the second on the source line with markers
    // and line end, where 118 characters come to 120 bytes.
    if (shown.size() > HELP_TEXT_WIDTH || line.text.size() + LINE_END.size() > LONGEST_HELP_LINE) {
      Fail(line.place, "the line is too long");
    }
    for (const HelpLink& link : links) {
      // A phrase has no target to look up.
      if (link.kind == HELP_LINK && !topics_.contains(HelpSortKey(link.target))) {
        Fail(line.place, "there is no topic " + ToUtf8(CodePage::OEM, link.target));
      }
    }
    return links.size();
  }

  // Lays the file out as header, one record for each topic, then the texts in the same order. Runs
  // only without errors.
  Bytes Write() const {
    Bytes file(HelpFileHeader::SIZE + topics_.size() * HelpTopic::SIZE);
    const std::string header =
        std::string(HelpFileHeader::PRODUCT_TEXT).append(VERSION_TEXT).append(HelpFileHeader::NOTICE_TEXT);
    ByteSpan(file).PutText(0, HelpFileHeader::TOPIC_COUNT, header);
    ByteSpan(file).SetU16(HelpFileHeader::TOPIC_COUNT, topics_.size());
    size_t offset = HelpFileHeader::SIZE;
    for (const auto& [key, topic] : topics_) {
      // Made anew in each round and used up before Append, which may move the file's bytes and
      // leave an older span dangling.
      const ByteSpan record = ByteSpan(file).Sub(offset, HelpTopic::SIZE);
      record.PutText(0, HelpTopic::NAME_SIZE, topic.heading.text);
      // The records were allocated in advance, so the present end of the file is where this
      // topic's text will begin.
      record.SetU32(HelpTopic::TEXT_OFFSET, file.size());
      // Stored as one less than the count: 12 lines give 11. Check has refused topics without
      // lines, so this cannot wrap below zero.
      record.SetU16(HelpTopic::LINE_COUNT, topic.lines.size() - 1);
      Append(file, AsBytes(topic.Text()));
      offset += HelpTopic::SIZE;
    }
    return file;
  }

  // By HelpSortKey, and so in the order of the file.
  std::map<std::string, Topic> topics_;
  std::vector<std::string> errors_;
};

}  // namespace

CompiledHelp CompileHelp(const std::vector<HelpSource>& sources) {
  Compiler compiler;
  for (const HelpSource& source : sources) compiler.Read(source);
  return compiler.Finish();
}

}  // namespace kavalon
