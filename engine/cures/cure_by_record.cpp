/*
 * Picks and runs the cure for a virus. CureKnownVirus looks up the record, and CureFileByRecord
 * opens the file and runs either the routine that the record names or a generic restore for the
 * file's kind. The generic restores fetch what the virus kept, let helper routines alter it, and
 * queue the write to the front of the file. All of them work on one Cure, whose descriptors,
 * buffer, position and saved words carry data from step to step, and FinishCure alone turns the
 * queue into writes.
 */
#include "engine/cures/cure_by_record.h"

#include "base/text.h"
#include "engine/cures/cure.h"
#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

// This routine brings the host's own page fields back with the rest of its header.
constexpr uint16_t WHOLE_HEADER_ROUTINE = 227;

// Ties one header word to its three places: its distance back from the end of the file, the copy
// that a helper may alter, and the header field that it ends up in.
struct StoredWord {
  uint16_t ExeCureDescriptor::*distance;
  uint16_t SavedHeaderWords::*saved;
  uint16_t ExeHeader::*field;
};

constexpr StoredWord STORED_WORDS[] = {
    {&ExeCureDescriptor::csDistance, &SavedHeaderWords::cs, &ExeHeader::cs},
    {&ExeCureDescriptor::ipDistance, &SavedHeaderWords::ip, &ExeHeader::ip},
    {&ExeCureDescriptor::ssDistance, &SavedHeaderWords::ss, &ExeHeader::ss},
    {&ExeCureDescriptor::spDistance, &SavedHeaderWords::sp, &ExeHeader::sp},
};

void ReportCureProcedureMissing(Engine& engine) { PrintAndReport(engine, CURE_PROCEDURE_MISSING_TEXT); }

// Null, and reported, when this host has none for the id. The cure then fails for that reason, which is no
// fault of the disk.
CureRoutine RoutineFor(Cure& cure, uint16_t id) {
  Engine& engine = cure.engine;
  // An id above the host's lastCureId counts as missing even if the table has it.
  const CureRoutine routine =
      id <= engine.profile.lastCureId ? FindCureRoutine(engine.cureTable, id) : nullptr;
  if (!routine) {
    ReportCureProcedureMissing(engine);
    cure.Fail(CURE_PROCEDURE_MISSING_TEXT);
  }
  return routine;
}

// A routine that a descriptor names; 0 names none. True when the restore is to go on, which it cannot when
// the routine has finished the cure itself.
bool RunHelper(Cure& cure, uint16_t id) {
  if (id == 0) return true;
  const CureRoutine routine = RoutineFor(cure, id);
  return routine && cure.Ok() && routine(cure) && !cure.IsFinished();
}

bool RestoreExeFromDescriptor(Cure& cure) {
  // A reference to the cure's own copy, so what the extra routine changes in it counts for the
  // steps below.
  const ExeCureDescriptor& descriptor = cure.exeDescriptor;
  for (const StoredWord& word : STORED_WORDS) {
    const uint16_t distance = descriptor.*word.distance;
    // A distance of 100 in a file of 5000 reads the word at 4900. A distance of 0 means that the
    // word is not stored, and its header field then stays as it is.
    if (distance != 0) cure.savedHeaderWords.*word.saved = cure.WordAt(cure.End() - distance);
  }
  // Runs between the reading and the storing, so that it can decode the saved words. If it
  // finishes the cure itself, the false returned here does no harm: FinishCure then gives the
  // result already reached.
  if (!RunHelper(cure, descriptor.extraRoutineId)) return false;

  for (const StoredWord& word : STORED_WORDS) {
    if (descriptor.*word.distance != 0) cure.cureHeader.*word.field = cure.savedHeaderWords.*word.saved;
  }
  if (!cure.ShortenBy(descriptor.virusLength)) return false;
  // Has to follow ShortenBy, since the size fields are worked out from the new Length().
  if (descriptor.extraRoutineId != WHOLE_HEADER_ROUTINE) SetExeSizeFields(cure.cureHeader, cure.Length());
  return cure.WriteAt(0, cure.cureHeader.ToBytes(), cure.engine.profile.corruptFileText);
}

// The base that seekOffset is added to. CURRENT is wherever the last read or jump left the
// position: at 1000, an offset of 5 reads from 1005.
int64_t PositionOf(const Cure& cure, SeekOrigin origin) {
  if (origin == SeekOrigin::END) return cure.End();
  return origin == SeekOrigin::CURRENT ? cure.Position() : 0;
}

bool RestoreComFromDescriptor(Cure& cure) {
  const ComCureDescriptor& descriptor = cure.comDescriptor;
  // Only a routine can supply more bytes than are read.
  if (descriptor.writeCount > descriptor.readCount && descriptor.preRoutineId == 0 &&
      descriptor.postRoutineId == 0) {
    // With 3 bytes read and 5 to write, the last two would be zeros from the cleared buffer.
    return cure.FailAsCorrupted();
  }
  // Comes before the position is worked out, so it may move it or change the descriptor.
  if (!RunHelper(cure, descriptor.preRoutineId)) return false;
  // The result can be ignored: a failed read fails the cure, and ShortenBy then returns false.
  cure.ReadIntoBuffer(PositionOf(cure, descriptor.seekOrigin) + descriptor.seekOffset, descriptor.readCount);
  return RunHelper(cure, descriptor.postRoutineId) && cure.ShortenBy(descriptor.virusLength) &&
         cure.WriteAt(0, cure.Buffer().Sub(0, descriptor.writeCount), cure.engine.profile.corruptFileText);
}

}  // namespace

bool CureFileByRecord(Engine& engine, std::string_view path, const CureRecord& record,
                      const std::optional<ExaminedFile>& examined) {
  Cure cure(engine, path, record);
  const std::optional<CureFileKind> kind = cure.OpenFileForCure(examined);
  if (!kind) return false;
  // Only a starting value. FinishCure replaces it on failure, but success leaves it, so the text
  // has a meaning only after a failure.
  engine.scan.cureErrorText = READ_FAILED_TEXT;

  const bool isExe = *kind == CureFileKind::EXE;
  const uint16_t id = isExe ? record.exeRoutineId : record.comRoutineId;
  const CureRoutine generic = isExe ? RestoreExeFromDescriptor : RestoreComFromDescriptor;
  const CureRoutine routine = id == 0 ? generic : RoutineFor(cure, id);
  // Called even without a routine, because the file is open and must be closed.
  return cure.FinishCure(routine && routine(cure));
}

CureOutcome CureKnownVirus(Engine& engine, std::string_view path, uint16_t virusNumber) {
  const std::optional<size_t> index = engine.data.FindCurableVirus(virusNumber);
  if (!index) return CureOutcome::NO_VACCINE;
  const std::optional<CureRecord> record = engine.data.ReadCureRecord(*index);
  if (!record) engine.scan.cureErrorText = Trim(engine.profile.loaderTexts.readFailed);
  // The scan's view of the file is taken before the cure closes and traces it anew, so that a file
  // changed since is refused.
  const bool cured = record && CureFileByRecord(engine, path, *record, ExaminedFile::Of(engine.trace));
  return cured ? CureOutcome::CURED : CureOutcome::FAILED;
}

}  // namespace kavalon
