// The cure of a virus that a signature found: what its routines work on, and the steps that they share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/cures/file_repair.h"
#include "engine/data/records.h"

namespace kavalon {

struct SavedHeaderWords {
  uint16_t cs = 0;
  uint16_t ip = 0;
  uint16_t ss = 0;
  uint16_t sp = 0;
};

enum class CureFileKind { EXE, OTHER };

// A routine reads what the virus kept, notes the writes that put it back, and says how long the file is to
// be. FileRepair tells when those take effect.
class Cure : public FileRepair {
 public:
  Cure(Engine& theEngine, std::string_view path, const CureRecord& record);

  // The file's first 28 bytes. The generic EXE restore writes them back; any other cure has to itself.
  ExeHeader cureHeader;
  // The cure's own copies, which the routines that they name may change.
  ExeCureDescriptor exeDescriptor;
  ComCureDescriptor comDescriptor;
  SavedHeaderWords savedHeaderWords;

  int64_t HitPosition() const { return engine.scan.hitPosition; }
  // Where the jump at the position leads; 0 when there is none. A read failure fails the cure.
  int64_t FollowJumpAtInCureFile(int64_t position);

  // What the file will be cut to: End() at first. A length that is negative or above End() fails the cure
  // as a corrupted file. Each of the three returns Ok().
  int64_t Length() const { return cureFileLength; }
  bool SetLength(int64_t length);
  bool ShortenBy(int64_t count) { return SetLength(cureFileLength - count); }
  bool CanShortenBy(int64_t count);

  // ---- For the dispatcher, and for routines that end the cure themselves

  // None, with cureErrorText set, when the file cannot be opened or has no 28 bytes. Only "MZ" is EXE here.
  std::optional<CureFileKind> OpenFileForCure(const std::optional<ExaminedFile>& examined);
  // After success makes the changes and the cut. Then closes the file, and gives the cure's true result, with
  // cureErrorText set for a failure. A cure that is finished already keeps its result.
  bool FinishCure(bool result);
  // Finishes without a change, and lets the host rename or delete the file. True when it did.
  bool FinishAsOverwritten();
  bool IsFinished() const { return cureFinished; }

 private:
  int64_t cureFileLength = 0;
  bool cureFinished = false;
};

// Drops the file's first bytes: what follows them, up to Length(), moves to the front.
bool RemoveLeadingBytes(Cure& cure, int64_t count);
// The same, and then the cure is finished at once, as a routine that has nothing more to do finishes it.
bool RemoveLeadingBytesAndFinish(Cure& cure, int64_t count);

// The position just after the first match in the file. Without one the cure fails as a corrupted file.
std::optional<int64_t> SearchFileForBytes(Cure& cure, ByteView pattern);

}  // namespace kavalon
