/*
 * Cuts a file into lines by reading a block of at most 70 bytes at a position and ending it at the
 * first line feed. ReadViewerLines repeats this within its limits.
 */
#include "dos_scanner/viewers/text_lines.h"

#include <algorithm>

namespace kavalon::tarnby {
namespace {

constexpr size_t MAX_VIEWED_LINES = 199;
constexpr size_t MAX_VIEWED_BYTES = 5000;  // each line counts one more than its length

bool ShowsAsBlank(char c) { return c == '\r' || c == '\t' || c == '\0' || c == '\x1A'; }

}  // namespace

std::optional<std::string> ReadTextLine(const DosFile& file, int32_t& position) {
  const int32_t length = file.Length();
  if (position >= length) return std::nullopt;
  Bytes bytes(std::min<size_t>(length - position, VIEWED_LINE_WIDTH));
  if (!file.ReadAt(position, bytes)) return std::nullopt;

  const auto lineEnd = std::find(bytes.begin(), bytes.end(), '\n');
  std::string line(bytes.begin(), lineEnd);
  // The line feed is skipped only if the block held it. A line of exactly 70 characters leaves it
  // for the next call, which then returns a blank line.
  position += line.size() + (lineEnd == bytes.end() ? 0 : 1);
  std::replace_if(line.begin(), line.end(), ShowsAsBlank, ' ');
  return line.empty() ? " " : line;
}

std::vector<std::string> ReadViewerLines(const DosFile& file, int32_t startOffset) {
  std::vector<std::string> lines;
  size_t used = 0;
  while (lines.size() < MAX_VIEWED_LINES) {
    std::optional<std::string> line = ReadTextLine(file, startOffset);
    if (!line) break;
    used += line->size() + 1;
    // The line that breaks the limit is dropped whole: 70 lines of 70 characters use 4970, and one
    // more would make 5041.
    if (used > MAX_VIEWED_BYTES) break;
    lines.push_back(std::move(*line));
  }
  if (lines.empty()) lines.emplace_back(" ");
  return lines;
}

}  // namespace kavalon::tarnby
