// The passes of a scan over one file, held as one change to it. A host's loop of passes holds it from the
// first pass to the last, which keeps what the cures wrote. When the passes end at the repeat limit, every
// cure has only damaged the file further, so the host puts it back as before the first.
//
// The change begins only with the first cure's (BeginPassesChange), so that a clean file costs nothing and
// no question waits inside it before then. A cure made within it is said only once it holds (TellCured), and
// through an OrderedOutput all that the passes say after it waits with it, so that what is said keeps its
// order: each cure after its finding.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace kavalon {

class PassesOverFile {
 public:
  PassesOverFile(Engine& engine, std::string_view path);
  // Keeps, when neither was called.
  ~PassesOverFile() { Keep(); }
  PassesOverFile(const PassesOverFile&) = delete;
  PassesOverFile& operator=(const PassesOverFile&) = delete;

  // False when what the passes wrote could not be made to hold, and so is gone: the cures are not made,
  // and those held back by TellCured are never said. True after a PutBack, which has ended the change.
  bool Keep() { return End(true); }
  // True when the file is again as before the first pass. The line that says what became of it.
  std::string_view PutBack() { return End(false) ? PUT_BACK_TEXT : NOT_PUT_BACK_TEXT; }
  // After a Keep that failed: some cure, or a template's conversion, was held back and is now not said.
  bool HasDroppedCures() const { return hasDroppedCures_; }

  static constexpr std::string_view PUT_BACK_TEXT = "  File put back as it was before its cure.";
  static constexpr std::string_view NOT_PUT_BACK_TEXT =
      "  Unable to put the file back as it was before its cure.";

 private:
  bool End(bool keep);

  Engine& engine_;
  bool hasDroppedCures_ = false;
};

// The output of a host whose scans say more than their cures between passes: from the first cure held back
// by TellCured until the passes' change ends, every line waits behind it.
class OrderedOutput : public OutputOperations {
 public:
  OrderedOutput(OutputOperations& output, PassesChange& change) : output_(output), change_(change) {}

  void WindowPrintf(std::string_view text, TextStyle style) override;
  void WindowPrintPath(std::string_view path) override;
  void WindowPrintLine(std::string_view line) override;
  void ShowScanHeading(int row, std::string_view text) override { output_.ShowScanHeading(row, text); }
  void ShowScanStatistics() override { output_.ShowScanStatistics(); }
  void TextMessageBox(std::string_view text) override { output_.TextMessageBox(text); }
  void ReportPrintf(std::string_view line) override;
  void ReportPrintfWithPath(std::string_view path, std::string_view line) override;

 private:
  void Say(std::function<void(OutputOperations&)> say);

  OutputOperations& output_;
  PassesChange& change_;
};

// Before a cure's own change: begins that of the passes over the file, if they have one and it has not begun.
void BeginPassesChange(Engine& engine);

// Says in the window and the report what a cure did: at once when no passes over the file hold a change,
// else only once that change has held.
void TellCured(Engine& engine, const CureLine& line);

// A cure that found the file changed since it was scanned has made no change: another program may have
// cured it meanwhile. True once after such a cure, and the host then scans the file again as it is now.
bool TakeChangedSinceScan(Engine& engine);
// What the DOS scanner says then, before it scans the file again.
void TellChangedSinceScan(Engine& engine);

// What a program says of a file that it found in the middle of a change that a program could not finish,
// and has put back, or could not: the path, then the text.
constexpr std::string_view RESTORED_FILE_TEXT = "was put back as it was before a change that did not finish.";
constexpr std::string_view NOT_RESTORED_FILE_TEXT =
    "could not be put back as it was before a change that did not finish.";
constexpr std::string_view CHANGED_SINCE_TEXT =
    "was changed since a change to it that did not finish, and is left as it is.";
std::string_view UnfinishedChangeText(bool isPutBack, bool isChangedSince);
std::string UnfinishedChangeLine(std::string_view path, bool isPutBack, bool isChangedSince);

}  // namespace kavalon
