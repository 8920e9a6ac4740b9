// What a named routine works on. Each row gets a fresh one, so nothing that it changes reaches the next.
//
//   NamedCureResult CureExample(NamedCure& cure) {
//     const auto key = cure.FindInstructionOfKind(KIND_MOV_IMMEDIATE);
//     if (!key) return NAMED_CURE_NOT_THIS;
//     if (!cure.Confirm(CHECK_STRING, Decrypt(cure.BytesAt<16>(cure.End() - 900), key->operand))) {
//       return NAMED_CURE_NOT_THIS;
//     }
//     cure.WriteLeadingBytes(Decrypt(cure.BytesAt<3>(cure.End() - 20), key->operand));
//     cure.TruncateFileBy(1000);
//     return NAMED_CURE_CURED;
//   }
//
// A read that fails before the confirmation makes Confirm say no. After a yes, NAMED_CURE_CURED has the noted
// changes made, and counts as NAMED_CURE_FAILED when anything failed or when they would change nothing.
// Every clean file passes through every routine: give up at the first test that fails, and allocate nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/cures/file_repair.h"

namespace kavalon {

class NamedCure : public FileRepair {
 public:
  // On the open scan file, whose entry point has been located.
  NamedCure(Engine& theEngine, std::string_view path, std::string_view virusName);

  const bool isExeFile;
  const int64_t entryOffset;  // may lie outside the file
  ExeHeader exeHeader;        // the routine's own copy

  // From the entry point, following jumps. Trace() has the other forms.
  std::optional<FoundInstruction> FindInstructionOfKind(InstructionKind kind) {
    return Trace().FindInstructionOfKind(kind, entryOffset);
  }

  // When the found bytes begin with the check string, the virus is found: the host reports it and is asked.
  // True to cure. The file has then been opened for writing; if it could not be, the repair has failed.
  bool Confirm(ByteView checkString, ByteView found) { return found.Matches(0, checkString) && Confirm(); }
  // For a routine whose own tests are conclusive.
  bool Confirm() { return ConfirmAs(virusName_); }
  // For a routine that knows a better name than its row's.
  bool ConfirmAs(std::string_view virusName);
  // Whether the virus was found, whatever the answer.
  bool Recognised() const { return recognised_; }

  // The host must keep at least one byte and lose at least one; any other length fails. Each returns Ok().
  bool TruncateFileTo(int64_t hostLength);
  bool TruncateFileBy(int64_t virusLength) { return TruncateFileTo(End() - virusLength); }

  // Fills the buffer from the slack of the file's last cluster, in a host that can.
  bool ReadPastEnd(ByteSpan bytes);

  // For the dispatcher: turns what the routine returned into what became of the file, which is closed if
  // the virus was recognised. A declined cure is NAMED_CURE_FOUND.
  NamedCureResult Finish(NamedCureResult claimed);

 private:
  std::string_view virusName_;
  int64_t hostLength_;
  bool recognised_ = false;
  bool cureWanted_ = false;
};

}  // namespace kavalon
