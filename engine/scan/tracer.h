// Reads 8086 code straight from the open file: finds the entry point, follows jumps and looks for
// instructions. Every operation takes the position that it works at; none depends on the handle's own.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "engine/host.h"
#include "engine/scan/trace_state.h"

namespace kavalon {

// A view of the state, made where it is needed.
class Tracer {
 public:
  Tracer(FileOperations& files, TraceState& trace) : files_(files), trace_(trace) {}

  // Takes up a freshly opened file, which stays the caller's to close, and sets isExeFile.
  void Attach(FileHandle file);
  void Detach() { trace_.traceFileHandle = NO_FILE; }

  // The count, which is short only at the end of the file; -1 for a failure or a position before the start.
  int32_t Read(int64_t position, ByteSpan buffer);
  bool ReadAll(int64_t position, ByteSpan buffer);
  // For something else that the examination of this file needed, so that the file does not pass for clean.
  void NoteFailedRead() { trace_.readFailed = true; }

  // An EXE file's by its header, which may point outside the file; any other file's is where the jump at its
  // start leads, else 0. None when the length or an EXE header cannot be read.
  std::optional<int64_t> LocateEntryPoint();

  // Where the E9 or EB there leads; 0 for any other instruction; none when it cannot be read whole.
  std::optional<int64_t> FollowJumpAt(int64_t position);
  // Also follows a near call, a jump through a word close by, and JMP BX. Needs 50 bytes at the position.
  std::optional<int64_t> FollowEntryJump(int64_t position);

  // Walks at most 100 bytes from the position, and as far again from the target of each jump that it follows.
  std::optional<FoundInstruction> FindInstructionOfKind(InstructionKind kind, int64_t from,
                                                        bool jumpFollowing = true);

 private:
  std::optional<int64_t> JumpTarget(ByteView code, int64_t position, bool callFollowing) const;
  std::optional<int64_t> FollowJumpThroughBx(int64_t position);
  template <typename Visitor>
  void Walk(int64_t from, bool jumpFollowing, Visitor visit);

  FileOperations& files_;
  TraceState& trace_;
};

// The offset of the first instruction in the code that FollowEntryJump may be able to follow.
std::optional<size_t> FindFirstJump(ByteView code);

}  // namespace kavalon
