// What every cure routine, numbered or named, works through: checked reads of the infected file, and a plan
// of the changes to it.
//
// - Reads always see the file as it was found. One that falls short gives zeros and fails the repair, so a
//   routine need not test each of them.
// - Writes and cuts are only noted. They are carried out, in order, after the routine has returned success,
//   and only when nothing failed, every write lies inside the file, the file does not grow and it would not
//   stay byte for byte as it was: a cure that changes nothing has failed.
// - From the open for writing, which may clear the file's attributes, to its close, they are one change of
//   the host's (FileOperations::HostBeginChange), which holds whole or not at all.
// - The first failure is remembered. After it nothing is written or cut, whatever the routine returns.
// - When a write, the cut or the flush fails, the host puts back all that was written, so that the cure can
//   be tried again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "engine/cures/cure_open.h"
#include "engine/engine.h"
#include "engine/scan/tracer.h"

namespace kavalon {

// Enough of a file to notice that it was replaced, or cured by another program, while a question waited.
struct ExaminedFile {
  int64_t length = 0;
  ExeHeader start;

  static ExaminedFile Of(const TraceState& trace) { return {trace.fileLength, trace.exeHeader}; }
  bool operator==(const ExaminedFile&) const = default;
};

class FileRepair {
 public:
  FileRepair(const FileRepair&) = delete;
  FileRepair& operator=(const FileRepair&) = delete;

  Engine& engine;

  std::string_view Path() const { return cureFileName; }
  // The length of the file as it was found; End() - 8 is the position of its last eight bytes.
  int64_t End() const { return end_; }
  // Just after the bytes read last.
  int64_t Position() const { return position_; }
  // The work buffer of SCAN_BUFFER_SIZE bytes.
  ByteSpan Buffer() const { return engine.scan.scanBuffer; }
  // On the same file. Its failures are the routine's to judge.
  Tracer Trace() const { return {engine.files, engine.trace}; }

  // ---- Reading

  bool ReadAt(int64_t position, ByteSpan bytes);
  template <size_t N>
  std::array<uint8_t, N> BytesAt(int64_t position) {
    std::array<uint8_t, N> bytes;
    ReadAt(position, bytes);
    return bytes;
  }
  uint8_t ByteAt(int64_t position) { return BytesAt<1>(position)[0]; }
  uint16_t WordAt(int64_t position) { return ByteView(BytesAt<2>(position)).U16(0); }
  // The bytes, at the start of Buffer(). A count that does not fit there fails, and gives no bytes.
  ByteSpan ReadIntoBuffer(int64_t position, int64_t count);

  // ---- Changing. Each returns Ok().

  // The text is the reason given when this write cannot be made.
  bool WriteAt(int64_t position, ByteView bytes, std::string_view failureText = {});
  bool WriteLeadingBytes(ByteView bytes) { return WriteAt(0, bytes); }
  bool WriteExeHeader(const ExeHeader& header) { return WriteAt(0, header.ToBytes()); }
  // Copies any number of bytes from the position to the start of the file.
  bool MoveToFront(int64_t position, int64_t count);

  // For long copies and searches: 28,000 bytes, or as many as can be had down to the least. Without one the
  // repair fails.
  Bytes AllocateCopyBuffer(uint32_t least);

  // ---- Failing. Each returns false.

  // The text, like that of WriteAt, must be a constant.
  bool Fail(std::string_view text = {});
  bool FailAsCorrupted() { return Fail(engine.profile.corruptFileText); }
  bool Ok() const { return !failed_; }

 protected:
  FileRepair(Engine& theEngine, std::string_view path)
      : engine(theEngine), cureFileName(path), end_(theEngine.trace.fileLength) {}
  ~FileRepair() { Close(); }

  // Closes the scan file and opens the file for writing, with the tracer attached to it. Fails when it is no
  // longer the file that was examined.
  bool OpenForWriting(const std::optional<ExaminedFile>& examined);
  // Puts attributes and time back, and ends the change: kept when nothing has failed, else put back. The
  // tracer is left without a file.
  void Close();
  // Makes the noted changes, cuts the file to the length and closes it.
  bool Commit(int64_t length);

  void SetPosition(int64_t position) { position_ = position; }
  // The first reason given, or empty.
  std::string_view FailureText() const { return failureText_; }

 private:
  struct Change {
    int64_t position = 0;
    int64_t count = 0;
    Bytes bytes;              // what a write puts there
    int64_t moveSource = -1;  // where a move takes them from instead
    std::string_view failureText;
  };

  // Whether the file is still the one that was examined, by a look of its own.
  bool IsAsExamined(const std::optional<ExaminedFile>& examined);
  bool IsInsideFile(int64_t position, int64_t count) const;
  // Whether the changes and the cut would leave the file different from how it was found.
  bool WouldChangeFile(int64_t length);
  Bytes PrepareChanges();
  void Make(const Change& change, ByteSpan copyBuffer);
  void Write(int64_t position, ByteView bytes, std::string_view failureText);

  std::string_view cureFileName;
  int64_t end_;
  int64_t position_ = 0;
  FileSaveBlock cureSaveBlock;
  FileHandle cureFileHandle = NO_FILE;  // the file, open for reading and writing, while the cure holds it
  bool isChanging_ = false;
  std::vector<Change> changes_;
  bool failed_ = false;
  std::string_view failureText_;
};

}  // namespace kavalon
