/*
 * Edits texts in memory and touches no files. TextFile splits a text into lines and a tail; the
 * public functions test the lines, drop some or build a new text from them, and put the tail back
 * last. Lines and tail are views, so the text passed in has to outlive the TextFile. Removal
 * recognizes lines by their wording, so a change to an added line needs a matching change there.
 */
#include "setup/system/text_edits.h"

#include <algorithm>
#include <vector>

#include "base/dos_path.h"
#include "base/format.h"
#include "base/text.h"

namespace kavalon::setup {
namespace {

constexpr char END_OF_TEXT = '\x1A';
constexpr const char* LINE_END = "\r\n";
constexpr const char* REMARK = "Rem *--* Above two lines were inserted by Kavalon Install *--*.";

struct TextFile {
  // The tail runs from the first Ctrl+Z. Without one, min() turns npos into the size and the tail
  // is empty.
  explicit TextFile(std::string_view text)
      : tail(text.substr(std::min(text.find(END_OF_TEXT), text.size()))) {
    text.remove_suffix(tail.size());
    while (!text.empty()) {
      // Without a line feed the rest is the last line: "a\r\nb" gives "a\r\n" and then "b".
      lines.push_back(text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1));
      text.remove_prefix(lines.back().size());
    }
  }

  template <typename Predicate>
  bool HasLine(Predicate matches) const {
    return std::any_of(lines.begin(), lines.end(), matches);
  }

  template <typename Predicate>
  std::string WithoutLines(Predicate matches) const {
    std::string text;
    for (const std::string_view line : lines) {
      if (!matches(line)) text += line;
    }
    return text.append(tail);
  }

  std::vector<std::string_view> lines;  // each with its line end
  std::string_view tail;
};

// Takes out spaces and the line end, so that "device = c:\kavalon\ostrel.vxd" still matches
// DeviceLine for drive C.
std::string SqueezeLine(std::string_view line) { return ToUpper(WithoutWhiteSpace(line)); }

std::string DeviceLine(int drive) { return Format("DEVICE=%c:\\KAVALON\\OSTREL.VXD", DriveLetter(drive)); }

auto IsDeviceLineOf(int drive) {
  return [deviceLine = DeviceLine(drive)](std::string_view line) { return SqueezeLine(line) == deviceLine; };
}

std::string OwnPathLine(int drive) { return Format("path=%c:\\Kavalon", DriveLetter(drive)); }

bool IsScannerLine(std::string_view line) {
  constexpr size_t DRIVE_LENGTH = 2;
  line = TrimLeft(line);
  // Skips two characters for the drive, whatever they are; min() keeps substr in range for a
  // shorter line.
  return StartsWithIgnoringCase(line.substr(std::min(DRIVE_LENGTH, line.size())), "\\KAVALON\\TARNBY.EXE");
}

// Neither a bare PATH, which only shows it, nor a longer name such as PATHEXT sets the path.
bool IsPathLine(std::string_view line) {
  constexpr std::string_view SET = "SET ";
  constexpr std::string_view PATH = "PATH";
  line = Trim(line);
  if (line.starts_with('@')) line.remove_prefix(1);
  if (StartsWithIgnoringCase(line, SET)) line = TrimLeft(line.substr(SET.size()));
  // The first separator must come right after PATH: it is at 4 in "PATH=C:\DOS", but at 7 in
  // "PATHEXT=.COM", and a bare "PATH" has none.
  return StartsWithIgnoringCase(line, PATH) && line.find_first_of(" \t=;") == PATH.size();
}

// On drive C, "path c:\dos" becomes "PATH C:\DOS;C:\Kavalon". A line that already contains KAVALON
// is returned unchanged, so the directory is not added twice.
std::string WithPackageOnPath(std::string_view line, int drive) {
  if (ContainsIgnoringCase(line, "KAVALON")) return std::string(line);
  return ToUpper(TrimRight(line)) + Format(";%c:\\Kavalon", DriveLetter(drive)) + LINE_END;
}

}  // namespace

bool HasMonitorLine(std::string_view systemIni, int drive) {
  return TextFile(systemIni).HasLine(IsDeviceLineOf(drive));
}

std::optional<std::string> WithMonitorLine(std::string_view systemIni, int drive) {
  const TextFile file(systemIni);
  std::string text;
  bool added = false;
  for (const std::string_view line : file.lines) {
    text += line;
    if (!EqualsIgnoringCase(SqueezeLine(line), "[386Enh]")) continue;
    // A heading that ends the text may lack a line end, and the device line would run on from it.
    if (!line.ends_with('\n')) text += LINE_END;
    text += DeviceLine(drive) + LINE_END;
    added = true;
  }
  if (!added) return std::nullopt;
  return text.append(file.tail);
}

std::string WithoutMonitorLine(std::string_view systemIni, int drive) {
  return TextFile(systemIni).WithoutLines(IsDeviceLineOf(drive));
}

bool HasScannerLine(std::string_view autoexec) { return TextFile(autoexec).HasLine(IsScannerLine); }

std::string WithScannerLines(std::string_view autoexec, int drive) {
  const TextFile file(autoexec);
  std::string text = std::string("@Echo off") + LINE_END +
                     Format("%c:\\Kavalon\\Tarnby.Exe   /AUTO ", DriveLetter(drive)) + LINE_END + REMARK +
                     LINE_END;
  for (const std::string_view line : file.lines) {
    if (IsPathLine(line)) {
      text += WithPackageOnPath(line, drive);
    } else if (!ContainsIgnoringCase(line, "OSTREL")) {
      text += line;
    }
  }
  // The leading line end is for a last line without one; after a line that has its own, it makes
  // an empty line.
  if (!file.HasLine(IsPathLine)) text += LINE_END + OwnPathLine(drive) + LINE_END;
  return text.append(file.tail);
}

std::string WithoutScannerLines(std::string_view autoexec, int drive) {
  // The "@Echo off" line stays, since it cannot be told from one of the user's. A PATH line goes
  // only when the whole of it is OwnPathLine.
  return TextFile(autoexec).WithoutLines([drive](std::string_view line) {
    return IsScannerLine(line) || StartsWithIgnoringCase(TrimLeft(line), REMARK) ||
           EqualsIgnoringCase(Trim(line), OwnPathLine(drive));
  });
}

}  // namespace kavalon::setup
