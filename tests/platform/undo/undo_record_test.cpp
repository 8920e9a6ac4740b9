// An undo record's flushes, as a disk that fails them leaves it.
#include "platform/dos/undo/undo_record.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/machine/host_faults.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {
namespace {

const UndoEntry BEGIN = {.kind = UndoKind::BEGIN, .path = "\\GAME.EXE"};
const UndoEntry BYTES = {.kind = UndoKind::BYTES, .path = "\\GAME.EXE", .length = 10, .bytes = Bytes(10, 7)};

// The kernel may drop the pages of a file whose flush failed and report no error at the next, so entries that
// waited for a flush that failed are never taken for on the disk, by a later flush of the record or by a
// later entry that is flushed at once: nothing more may be written under their cover.
TEST(UndoRecord, EntriesThatWaitedForAFailedFlushAreNeverTakenForOnTheDisk) {
  const TempFolder temp;
  for (const bool isNextFlushed : {false, true}) {
    SCOPED_TRACE(isNextFlushed ? "the next entry is flushed at once" : "the record is flushed again");
    UndoFolder folder(temp.Path() / "undo");
    Result<UndoRecord> record = folder.NewRecord("0A1B");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Append(BEGIN, UndoRecord::Wait::FOR_NEXT), DosError::NONE);
    ASSERT_EQ(record->Append(BYTES, UndoRecord::Wait::FOR_NEXT), DosError::NONE);
    {
      // The entry's write comes before its flush.
      const ArmedHostFaults faults(HostFault::FAIL, isNextFlushed ? 2 : 1, EIO);
      if (isNextFlushed) {
        EXPECT_NE(record->Append(BYTES), DosError::NONE);
      } else {
        EXPECT_NE(record->Flush(), DosError::NONE);
      }
      ASSERT_TRUE(faults.HasStruck());
    }
    EXPECT_NE(record->Flush(), DosError::NONE);
    EXPECT_NE(record->Append(BYTES), DosError::NONE);
    record->Drop();
  }
}

// An entry whose own flush fails, with none waiting before it, is taken away, and the record goes on.
TEST(UndoRecord, AnEntryWhoseOwnFlushFailedIsTakenAwayAndTheRecordGoesOn) {
  const TempFolder temp;
  UndoFolder folder(temp.Path() / "undo");
  Result<UndoRecord> record = folder.NewRecord("0A1B");
  ASSERT_TRUE(record);
  ASSERT_EQ(record->Append(BEGIN), DosError::NONE);
  {
    const ArmedHostFaults faults(HostFault::FAIL, 2, EIO);
    EXPECT_NE(record->Append(BYTES), DosError::NONE);
    ASSERT_TRUE(faults.HasStruck());
  }
  EXPECT_EQ(record->Append(BYTES), DosError::NONE);
  const std::optional<std::vector<UndoEntry>> entries = record->Entries();
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 2U);
  record->Drop();
}

}  // namespace
}  // namespace kavalon
