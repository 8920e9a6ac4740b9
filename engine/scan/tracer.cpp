/*
 * Follows 8086 code in the open file: reads go through the cache, jump distances become file
 * positions, and a bounded walk passes each instruction to a visitor. Attach comes first, as it
 * clears what was known of the previous file. LocateEntryPoint then sets the file length and the
 * code segment's range, on which Read and JumpTarget rely. Everything learnt is kept in
 * TraceState, so each Tracer over the same state shares the cache, the entry point and the walk
 * from it.
 */
#include "engine/scan/tracer.h"

#include <utility>

#include "engine/scan/decoder.h"
#include "engine/scan/opcodes.h"

namespace kavalon {
namespace {

// Opcode and ModRM byte as a word. The masks leave out the register.
constexpr uint16_t JMP_THROUGH_MEMORY = 0x26FF;
constexpr uint16_t JMP_BX = 0xE3FF;
constexpr uint16_t XOR_BX_DL = 0x9730;
constexpr uint16_t ADD_AX = 0xC081;
// Clears the low three bits of the ModRM byte, which name the register: 81 C3 (ADD BX) reads as
// 0xC381 and becomes 0xC081, which is ADD_AX.
constexpr uint16_t ANY_ADD_REGISTER = 0xF8FF;
constexpr uint8_t ANY_MOV_REGISTER = 0xF8;

constexpr int64_t SEGMENT_END = 0xFFFF;
constexpr size_t JUMP_READ_SIZE = 5;
constexpr size_t ENTRY_READ_SIZE = 50;
// A word that starts below this offset has both its bytes within the ENTRY_READ_SIZE bytes read.
constexpr int64_t JUMP_WORD_REACH = 45;
constexpr size_t WALK_LENGTH = 100;
constexpr int traceHopLimit = 30;

bool IsJump(uint8_t first) { return first == opcode::JMP_NEAR || first == opcode::JMP_SHORT; }

std::optional<int64_t> PositionOfAddress(uint16_t address) {
  if (address < COM_LOAD_ADDRESS) return std::nullopt;
  return address - COM_LOAD_ADDRESS;
}

// Tells the visitor each kind that the instruction is of.
template <typename Visitor>
void Classify(ByteView code, int64_t position, Visitor visit) {
  const uint8_t first = code.U8(0);
  const FoundInstruction found = {position, first == opcode::JMP_SHORT ? uint16_t{code.U8(1)} : code.U16(1)};
  // Opcodes 1 to 4 are forms of ADD whose values the special kinds take up. Reported by its byte,
  // an ADD AL, imm8 (04) would pass for KIND_XOR_BX_DL.
  if (first < KIND_JUMP || first > KIND_XOR_BX_DL) visit(first, found);
  if (IsJump(first)) visit(KIND_JUMP, found);
  if ((first & ANY_MOV_REGISTER) == opcode::MOV_AX) visit(KIND_MOV_IMMEDIATE, found);
  // Giving the second byte's position keeps one rule for all kinds: the operand lies at position +
  // 1.
  if ((code.U16(0) & ANY_ADD_REGISTER) == ADD_AX) visit(KIND_ADD_IMMEDIATE, {position + 1, code.U16(2)});
  if (code.U16(0) == XOR_BX_DL) visit(KIND_XOR_BX_DL, {position + 1, code.U16(2)});
}

}  // namespace

void Tracer::Attach(FileHandle file) {
  trace_.traceFileHandle = file;
  // Must come before the Read below: while entryLocated is set, Read cuts the buffer to the
  // previous file's length.
  trace_.readFailed = trace_.entryLocated = trace_.entryWalk.done = false;
  trace_.cache.Clear();
  // Zeroed, so that a file too short for a signature does not count as an EXE file.
  std::array<uint8_t, sizeof(EXE_SIGNATURE)> start{};
  Read(0, start);
  const uint16_t signature = ByteView(start).U16(0);
  trace_.isExeFile = signature == EXE_SIGNATURE || signature == SWAPPED_EXE_SIGNATURE;
}

int32_t Tracer::Read(int64_t position, ByteSpan buffer) {
  // Neither case reaches the host, so readFailed stays as it is.
  if (position < 0 || trace_.traceFileHandle == NO_FILE) return -1;
  // Addresses taken from a clean file's bytes lead anywhere; the host need not hear of those beyond it.
  if (trace_.entryLocated) buffer = buffer.Sub(0, std::max<int64_t>(trace_.fileLength - position, 0));
  const int32_t count = trace_.cache.Read(files_, trace_.traceFileHandle, position, buffer);
  if (count < 0) trace_.readFailed = true;
  return count;
}

bool Tracer::ReadAll(int64_t position, ByteSpan buffer) {
  return std::cmp_equal(Read(position, buffer), buffer.size());
}

std::optional<int64_t> Tracer::LocateEntryPoint() {
  if (trace_.traceFileHandle == NO_FILE) return std::nullopt;
  if (trace_.entryLocated) return trace_.entryOffset;
  trace_.fileLength = files_.HostFileLength(trace_.traceFileHandle);
  if (trace_.fileLength < 0) trace_.readFailed = true;
  std::array<uint8_t, ExeHeader::SIZE> start{};
  const bool hasHeader = ReadAll(0, start);
  // readFailed stays set until the next Attach, so an earlier failure ends this too. A short file
  // without an EXE signature goes on, since it needs no header.
  if (trace_.readFailed || (trace_.isExeFile && !hasHeader)) return std::nullopt;

  trace_.exeHeader = ExeHeader::Parse(start);
  // The range must be set before FollowJumpAt below, because JumpTarget wraps within it.
  trace_.traceImageStart = trace_.isExeFile ? trace_.exeHeader.CodeStart() : 0;
  trace_.traceImageEnd = trace_.traceImageStart + SEGMENT_END;
  trace_.entryOffset = trace_.isExeFile ? trace_.exeHeader.EntryPoint() : FollowJumpAt(0).value_or(0);
  trace_.entryLocated = true;
  return trace_.entryOffset;
}

std::optional<int64_t> Tracer::JumpTarget(ByteView code, int64_t position, bool callFollowing) const {
  const uint8_t first = code.U8(0);
  if (!IsJump(first) && !(callFollowing && first == opcode::CALL_NEAR)) return 0;
  const bool isShort = first == opcode::JMP_SHORT;
  const size_t length = isShort ? 2 : 3;
  if (code.size() < length) return std::nullopt;

  // The distance counts forwards or backwards, whichever stays within the code segment.
  const int64_t range = isShort ? 0x100 : 0x10000;
  const int64_t distance = isShort ? code.U8(1) : code.U16(1);
  const int64_t forwards = position + static_cast<int64_t>(length) + distance;
  // A distance in the lower half goes forwards unless that passes the segment's end; one in the
  // upper half goes backwards if the segment has room. EB FE at 0x20 gives forwards = 0x120, and
  // less 0x100 that is 0x20, the jump itself. In a file that is not an EXE, E9 with distance
  // 0x7000 at 0xA000 gives 0x11003, beyond 0xFFFF, and wraps to 0x1003.
  const bool backwards = distance < range / 2 ? forwards > trace_.traceImageEnd
                                              : forwards - (range - 1) >= trace_.traceImageStart;
  const int64_t target = backwards ? forwards - range : forwards;
  if (target < 0) return std::nullopt;
  return target;
}

std::optional<int64_t> Tracer::FollowJumpAt(int64_t position) {
  std::array<uint8_t, JUMP_READ_SIZE> code{};
  const int32_t count = Read(position, code);
  if (count <= 0) return std::nullopt;
  // Passes on only the bytes that were read, so a jump cut off by the file's end gives none
  // instead of a distance made up of zeros.
  return JumpTarget(ByteView(code).Sub(0, count), position, false);
}

std::optional<int64_t> Tracer::FollowJumpThroughBx(int64_t position) {
  if (trace_.isExeFile) return std::nullopt;
  // Takes the first MOV BX, imm16 on the way from the file's start as the one that set the target.
  // It must lie before the JMP BX in the file.
  const std::optional<FoundInstruction> load = FindInstructionOfKind(opcode::MOV_BX, 0);
  if (!load || load->position >= position) return std::nullopt;
  return PositionOfAddress(load->operand);
}

std::optional<int64_t> Tracer::FollowEntryJump(int64_t position) {
  std::array<uint8_t, ENTRY_READ_SIZE> bytes{};
  if (!ReadAll(position, bytes)) return std::nullopt;
  const ByteView code = bytes;
  if (code.U16(0) == JMP_BX) return FollowJumpThroughBx(position);
  if (code.U16(0) == JMP_THROUGH_MEMORY) {
    const int64_t offset = code.U16(2) - (trace_.isExeFile ? 0 : COM_LOAD_ADDRESS);
    if (offset < 0 || offset >= JUMP_WORD_REACH) return std::nullopt;
    return PositionOfAddress(code.U16(offset));
  }
  if (!IsJump(code.U8(0)) && code.U8(0) != opcode::CALL_NEAR) return std::nullopt;
  return JumpTarget(code, position, true);
}

// The visitor gets each instruction with its position, and returns true to end the walk.
template <typename Visitor>
void Tracer::Walk(int64_t from, bool jumpFollowing, Visitor visit) {
  // With room for all of an instruction that begins in the walk's last byte.
  std::array<uint8_t, WALK_LENGTH + MAX_INSTRUCTION_LENGTH> bytes;
  // The limit ends jumps that go round in a circle: at most 31 stretches are read, the first and
  // one for each of 30 hops.
  for (int hops = 0; hops <= traceHopLimit; ++hops) {
    const ByteView stretch(bytes.data(), std::max(Read(from, bytes), 0));
    size_t offset = 0;
    while (!(jumpFollowing && IsJump(stretch.U8(offset)))) {
      const ByteView code = stretch.Sub(offset);
      const size_t length = InstructionSize(code);
      // An instruction that the file's end cuts off ends the walk before the visitor sees it.
      if (length > code.size() || visit(code, from + static_cast<int64_t>(offset))) return;
      offset += length;
      if (offset >= WALK_LENGTH) return;
    }
    const std::optional<int64_t> target =
        JumpTarget(stretch.Sub(offset), from + static_cast<int64_t>(offset), false);
    // The inner loop is left only at a jump, so a target of 0 is here the file's start, not the
    // mark of some other instruction. A jump back to the start of its own stretch would only
    // repeat it.
    if (!target || *target == from) return;
    from = *target;
  }
}

std::optional<FoundInstruction> Tracer::FindInstructionOfKind(InstructionKind kind, int64_t from,
                                                              bool jumpFollowing) {
  std::optional<FoundInstruction> result;
  if (!jumpFollowing || !trace_.entryLocated || from != trace_.entryOffset) {
    Walk(from, jumpFollowing, [&](ByteView code, int64_t position) {
      Classify(code, position, [&](InstructionKind met, FoundInstruction found) {
        if (met == kind) result = found;
      });
      return result.has_value();
    });
    return result;
  }

  EntryWalk& walk = trace_.entryWalk;
  // Marked done before the walk, so that even a walk cut short is not repeated for the next kind.
  if (!std::exchange(walk.done, true)) {
    walk.seen.reset();
    Walk(from, jumpFollowing, [&](ByteView code, int64_t position) {
      Classify(code, position, [&](InstructionKind met, FoundInstruction found) {
        if (!walk.seen[met]) walk.first[met] = found;
        walk.seen[met] = true;
      });
      // Never ends the walk early, because later calls ask for other kinds.
      return false;
    });
  }
  if (walk.seen[kind]) result = walk.first[kind];
  return result;
}

std::optional<size_t> FindFirstJump(ByteView code) {
  // Goes by whole instructions, so an E9 inside an operand is not taken for a jump. The tests
  // below must match the instructions that FollowEntryJump handles.
  for (size_t offset = 0; offset < code.size(); offset += InstructionSize(code.Sub(offset))) {
    const uint16_t start = code.U16(offset);
    const uint8_t first = code.U8(offset);
    if (IsJump(first) || first == opcode::CALL_NEAR || start == JMP_THROUGH_MEMORY || start == JMP_BX)
      return offset;
  }
  return std::nullopt;
}

}  // namespace kavalon
