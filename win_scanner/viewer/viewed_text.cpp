/*
 * Turns a file of any content into rows of printable text, within limits on lines and rows.
 * LineReader fetches the file in chunks and hands out pieces of at most 254 characters,
 * VisiblePart cleans each piece, and LoadViewedText collects them until the reader returns an
 * empty one or a limit is met.
 */
#include "win_scanner/viewer/viewed_text.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon::mirrow {
namespace {

constexpr size_t MAX_ROW_LENGTH = 254;
constexpr size_t CHUNK_BYTES = 16384;

// Reads a DOS text file: CR LF is one line end, and Ctrl+Z is the end of the file.
class LineReader {
 public:
  LineReader(Dos& dos, FileHandle file) : dos_(dos), file_(file) {}

  bool Failed() const { return failed_; }

  // Up to and including a line feed, or a row's worth. Empty at the end.
  std::string Next() {
    std::string line;
    while (line.size() < MAX_ROW_LENGTH && !line.ends_with('\n')) {
      const std::optional<char> c = Peek();
      // The end mark is not stepped over, so every later call stops here too and returns an empty
      // line.
      if (!c || c == END_OF_TEXT) break;
      ++position_;
      // The position has already moved on, so Peek() sees the byte after the CR, even when that
      // one starts the next chunk.
      if (c != '\r' || Peek() != '\n') line += *c;
    }
    return line;
  }

 private:
  std::optional<char> Peek() {
    if (position_ == filled_) {
      // A failure sticks: after it no further read is tried. A count of 0 is the plain end of the
      // file.
      const int32_t count = failed_ ? -1 : dos_.Read(file_, chunk_);
      failed_ = count < 0;
      if (count <= 0) return std::nullopt;
      position_ = 0;
      filled_ = count;
    }
    return static_cast<char>(chunk_[position_]);
  }

  Dos& dos_;
  FileHandle file_;
  Bytes chunk_ = Bytes(CHUNK_BYTES);
  size_t position_ = 0;
  size_t filled_ = 0;
  bool failed_ = false;
};

std::string VisiblePart(std::string_view line) {
  // The length is given because the NUL would otherwise end the literal after two characters.
  constexpr std::string_view ENDS_OF_ROW("\r\n\0", 3);
  std::string row(line.substr(0, line.find_first_of(ENDS_OF_ROW)));
  std::replace_if(
      row.begin(), row.end(), [](unsigned char c) { return c != '\t' && (c < ' ' || c > '~'); }, ' ');
  return row;
}

}  // namespace

ViewedText LoadViewedText(Dos& dos, std::string_view path) {
  using enum ViewedText::Outcome;
  const DosFile file(dos, path, FileAccess::READ);
  if (!file) return {CANNOT_OPEN};

  LineReader reader(dos, file.Handle());
  std::vector<std::string> rows;
  size_t lines = 0;
  for (std::string line = reader.Next(); !line.empty(); line = reader.Next()) {
    // Checked before storing, so a file that ends with its 1000th counted line is still WHOLE.
    // Pieces are what is counted: a line of 300 characters comes as 254 and 46 and counts twice.
    if (lines == MAX_VIEWED_LINES) return {TOO_MANY_LINES, std::move(rows)};
    if (rows.size() == MAX_VIEWED_ROWS) return {TOO_MANY_ROWS, std::move(rows)};
    if (line == "\n") {
      // A blank line arrives as a lone line feed, which is how it differs from the empty string at
      // the end.
      rows.emplace_back(" ");
    } else if (std::string row = VisiblePart(line); !row.empty()) {
      rows.push_back(std::move(row));
      ++lines;
    }
  }
  return {reader.Failed() ? CANNOT_READ : WHOLE, std::move(rows)};
}

}  // namespace kavalon::mirrow
