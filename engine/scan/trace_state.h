// What the tracer knows about the one file that is open, for a scan or for a cure. Only Tracer changes it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "base/file_types.h"
#include "engine/scan/exe_header.h"
#include "engine/scan/read_cache.h"

namespace kavalon {

// What FindInstructionOfKind looks for. Any other value means an instruction that begins with that byte.
using InstructionKind = uint8_t;
constexpr InstructionKind KIND_JUMP = 1;           // E9 or EB; met only when jumps are not followed
constexpr InstructionKind KIND_MOV_IMMEDIATE = 2;  // MOV reg16, imm16
constexpr InstructionKind KIND_ADD_IMMEDIATE = 3;  // ADD reg16, imm16
constexpr InstructionKind KIND_XOR_BX_DL = 4;      // XOR [BX + disp16], DL

struct FoundInstruction {
  // Of the instruction; of its second byte for KIND_ADD_IMMEDIATE and KIND_XOR_BX_DL.
  int64_t position = 0;
  // The word after that position; for a short jump, the byte.
  uint16_t operand = 0;
};

// The first instruction of every kind on the way from the entry point. Most named routines start there,
// so one walk answers them all.
struct EntryWalk {
  static constexpr size_t KINDS = 256;

  bool done = false;
  std::bitset<KINDS> seen;
  std::array<FoundInstruction, KINDS> first{};
};

struct TraceState {
  FileHandle traceFileHandle = NO_FILE;
  bool isExeFile = false;   // it starts with "MZ" or "ZM"
  bool readFailed = false;  // the host has failed a read of it; a read past its end does not count

  // Set by LocateEntryPoint.
  bool entryLocated = false;
  int64_t fileLength = 0;
  int64_t entryOffset = 0;
  ExeHeader exeHeader;
  // The file range of the code segment, within which jumps wrap.
  int64_t traceImageStart = 0;
  int64_t traceImageEnd = 0;

  ReadCache cache;
  EntryWalk entryWalk;
};

}  // namespace kavalon
