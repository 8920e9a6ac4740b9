// Viruses that hide how much they add to a file.

#include <numeric>

#include "engine/cures/named/check_strings.h"
#include "engine/cures/named/routines.h"
#include "engine/cures/named/steps.h"

namespace kavalon {
namespace {

constexpr int NATAS_LENGTH = 4744;
// Natas keeps this much of its host's start, plain, as the file's last bytes.
constexpr size_t NATAS_KEPT_BYTES = 24;

bool IsNatasCom(NamedCure& cure) {
  if (cure.End() - cure.entryOffset != 174) return false;
  const auto start = cure.BytesAt<NATAS_KEPT_BYTES>(0);
  const auto kept = cure.BytesAt<NATAS_KEPT_BYTES>(cure.End() - NATAS_KEPT_BYTES);
  return start[0] == opcode::JMP_NEAR &&
         ByteView(start).Sub(NEAR_JUMP_SIZE) == ByteView(kept).Sub(NEAR_JUMP_SIZE);
}

bool IsNatasExe(NamedCure& cure) {
  const ExeHeader& header = cure.exeHeader;
  if (header.cs != header.ss || static_cast<uint16_t>(header.sp - header.ip) != 512) return false;
  const ExeHeader kept = ExeHeader::Parse(cure.BytesAt<NATAS_KEPT_BYTES>(cure.End() - NATAS_KEPT_BYTES));
  ExeHeader resized = kept;
  SetExeSizeFields(resized, cure.End() - NATAS_LENGTH);
  return header.signature == kept.signature && header.relocationCount == kept.relocationCount &&
         header.headerParagraphs == kept.headerParagraphs &&
         header.maximumAllocation == kept.maximumAllocation && header.checksum == kept.checksum &&
         static_cast<uint16_t>(header.minimumAllocation - kept.minimumAllocation) == 359 &&
         cure.End() >= NATAS_LENGTH && resized == kept;
}

// The last two bytes are the sum of the others.
bool ReadBeyondEndOfFile(NamedCure& cure, ByteSpan tail) {
  const ByteView summed = tail.Sub(0, tail.size() - 2);
  return cure.ReadPastEnd(tail) &&
         static_cast<uint16_t>(std::accumulate(summed.begin(), summed.end(), 0)) == tail.U16(summed.size());
}

}  // namespace

NamedCureResult CureNatas(NamedCure& cure) {
  if (!(cure.isExeFile ? IsNatasExe(cure) : IsNatasCom(cure)) || !cure.Confirm()) return NAMED_CURE_NOT_THIS;
  return RestoreStart(cure, cure.BytesAt<NATAS_KEPT_BYTES>(cure.End() - NATAS_KEPT_BYTES),
                      cure.End() - NATAS_LENGTH);
}

// The file keeps its length: what the virus overwrote lies past the end, in the rest of the last cluster.
NamedCureResult CureNecropolis(NamedCure& cure) {
  constexpr size_t VIRUS_LENGTH = 1963;
  const bool entryWraps = cure.isExeFile && cure.entryOffset > cure.End();
  const int64_t position = entryWraps ? static_cast<uint16_t>(cure.entryOffset) : cure.entryOffset;
  if (!cure.Confirm(NECROPOLIS_CHECK, cure.BytesAt<20>(position + 235))) return NAMED_CURE_NOT_THIS;

  const ByteSpan tail = cure.Buffer().Sub(0, cure.isExeFile ? 1971 : 1965);
  if (!ReadBeyondEndOfFile(cure, tail)) {
    cure.engine.output.WindowPrintf("\n File is in uncurable state.");
    cure.engine.output.WindowPrintf("\n Vaccination impossible.");
    return NAMED_CURE_FAILED;
  }
  cure.WriteAt(cure.isExeFile ? position : 0, tail.Sub(0, VIRUS_LENGTH));
  if (cure.isExeFile) {
    cure.exeHeader.relocationCount = tail.U16(VIRUS_LENGTH);
    TakeKeptWords(cure.exeHeader, tail, {.ip = 1965, .cs = 1967});
    cure.WriteExeHeader(cure.exeHeader);
  }
  return NAMED_CURE_CURED;
}

}  // namespace kavalon
