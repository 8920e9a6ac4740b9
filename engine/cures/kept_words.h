// Where a virus keeps its host's EXE header words within some bytes of its body.
#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "engine/scan/exe_header.h"

namespace kavalon {

// Many viruses keep CS and SS as counted from the program segment prefix, which is this much too high.
constexpr uint16_t PSP_PARAGRAPHS = 0x10;

struct KeptWords {
  static constexpr int NOT_KEPT = -1;

  int ip = NOT_KEPT;
  int cs = NOT_KEPT;
  int ss = NOT_KEPT;
  int sp = NOT_KEPT;
  int checksum = NOT_KEPT;
  bool fromPsp = false;
};

constexpr KeptWords IP_CS_SS_SP = {.ip = 0, .cs = 2, .ss = 4, .sp = 6};
constexpr KeptWords IP_CS_SP_SS = {.ip = 0, .cs = 2, .ss = 6, .sp = 4};
// As they lie in a header, from SS on.
constexpr KeptWords SS_SP_CHECKSUM_IP_CS = {.ip = 6, .cs = 8, .ss = 0, .sp = 2, .checksum = 4};

// Puts the words that are kept into the header and leaves the others.
inline void TakeKeptWords(ExeHeader& header, ByteView bytes, const KeptWords& kept) {
  const auto take = [bytes](uint16_t& word, int offset, uint16_t excess) {
    if (offset != KeptWords::NOT_KEPT) word = bytes.U16(offset) - excess;
  };
  const uint16_t segmentExcess = kept.fromPsp ? PSP_PARAGRAPHS : 0;
  take(header.ip, kept.ip, 0);
  take(header.cs, kept.cs, segmentExcess);
  take(header.ss, kept.ss, segmentExcess);
  take(header.sp, kept.sp, 0);
  take(header.checksum, kept.checksum, 0);
}

}  // namespace kavalon
