// Changes to a user's file hold whole or not at all, through failed writes and through kills, on a folder and
// on FAT12 and FAT16 images.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <span>
#include <stdexcept>
#include <thread>

#include "base/format.h"
#include "platform/dos/files.h"
#include "platform/dos/undo/undo_entry.h"
#include "platform/posix/descriptor.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/host_faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

enum class DriveKind { FOLDER, FAT12, FAT16 };

// Another program, which does the work and then waits until it is killed. What it opens of the machine is
// its own, as another program's would be.
class WaitingProgram {
 public:
  WaitingProgram(TempMachine& machine, const std::function<void()>& work) {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0 || (id_ = fork()) < 0) throw std::runtime_error("cannot start a program");
    if (id_ == 0) {
      machine.Restart();
      work();
      write(ends[1], "!", 1);
      pause();
      _exit(0);
    }
    char done = 0;
    const bool hasDone = read(ends[0], &done, 1) == 1;
    close(ends[0]);
    close(ends[1]);
    if (!hasDone) throw std::runtime_error("the program did not get to its end");
  }
  ~WaitingProgram() { End(); }
  WaitingProgram(const WaitingProgram&) = delete;
  WaitingProgram& operator=(const WaitingProgram&) = delete;

  void End() {
    if (id_ <= 0) return;
    kill(id_, SIGKILL);
    waitpid(id_, nullptr, 0);
    id_ = 0;
  }

 private:
  pid_t id_ = 0;
};

constexpr size_t VIRUS_LENGTH = 1700;
const DosTimestamp INFECTED_AT = DosTimestamp::From({{1995, 6, 15}, {10, 30, 0}});

Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t at = 0; at < length; ++at) bytes[at] = static_cast<uint8_t>(seed + at * 7 + at / 251);
  return bytes;
}

// What a prepended virus's cure does: the host moves to the front, in pieces, and the rest is cut off.
bool RemoveLeadingBytes(Dos& dos, const std::string& path, size_t count, size_t piece = 1024) {
  const std::optional<std::string> whole = ReadWholeFile(dos, path);
  if (!whole || whole->size() < count) return false;
  const ByteView host = AsBytes(*whole).Sub(count);
  DosFile file(dos, path, FileAccess::READ_WRITE);
  for (size_t at = 0; file && at < host.size(); at += piece) {
    if (!file.WriteAt(static_cast<int32_t>(at), host.Sub(at, piece))) return false;
  }
  return file && file.Truncate(static_cast<int32_t>(host.size())) && file.Close();
}

struct Operation {
  const char* name;
  std::function<bool(Dos&, const std::string& path)> apply;
  // What it makes of the infected program, where that is not a cure's host.
  std::function<Bytes(const Bytes& infected)> after = nullptr;
};

// Writes that make the file longer by several pages: one that begins within it, and a new front and a tail
// appended, as a cure that puts back a host's moved pieces does.
constexpr int64_t GROWTH_AT = 6000;
const Bytes GROWTH = Pattern(5 * HOST_PAGE + 123, 17);
const Operation GROWING[] = {
    {"growth by several pages in one write",
     [](Dos& dos, const std::string& path) {
       DosFile file(dos, path, FileAccess::READ_WRITE);
       return file.WriteAt(GROWTH_AT, GROWTH) && file.Close();
     },
     [](const Bytes& infected) {
       Bytes grown(infected.begin(), infected.begin() + GROWTH_AT);
       Append(grown, GROWTH);
       return grown;
     }},
    {"new front and pages appended",
     [](Dos& dos, const std::string& path) {
       DosFile file(dos, path, FileAccess::READ_WRITE);
       const int32_t end = file.Length();
       return file.WriteAt(0, ByteView(GROWTH).Sub(0, 200)) && file.WriteAt(end, GROWTH) && file.Close();
     },
     [](const Bytes& infected) {
       Bytes grown = infected;
       std::copy(GROWTH.begin(), GROWTH.begin() + 200, grown.begin());
       Append(grown, GROWTH);
       return grown;
     }},
};

const Operation OPERATIONS[] = {
    {"cure of a prepended virus",
     [](Dos& dos, const std::string& path) { return RemoveLeadingBytes(dos, path, VIRUS_LENGTH); }},
    {"rename",
     [](Dos& dos, const std::string& path) {
       return dos.Rename(path, path.substr(0, path.size() - 3) + "VIR");
     }},
    {"delete", [](Dos& dos, const std::string& path) { return dos.Delete(path); }},
    {"change of extension",
     [](Dos& dos, const std::string& path) { return dos.ChangeExtension(path, ".VIR"); }},
};

// Begun, done, and kept when it all went well, else undone.
bool Change(Dos& dos, const std::string& path, const Operation& operation) {
  dos.BeginChange(path);
  const bool isDone = operation.apply(dos, path);
  return dos.EndChange(isDone ? ChangeEnd::KEEP : ChangeEnd::UNDO) && isDone;
}

class WholeChange : public testing::TestWithParam<DriveKind> {
 protected:
  WholeChange() {
    if (GetParam() == DriveKind::FAT12) image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
    if (GetParam() == DriveKind::FAT16) image = machine.AddImageDrive('C', DiskFormat::HARD_DISK_10MB);
    machine.Put(Path("OTHER.COM"), neighbour);
  }

  std::string Path(std::string_view name) const {
    return std::string(GetParam() == DriveKind::FAT12 ? "A:" : "C:") + "\\GAMES\\" + std::string(name);
  }
  std::unique_ptr<Dos> NewDos() { return machine.TheMachine().NewDos(NameStyle::SHORT); }

  void PutInfected() {
    if (machine.Exists(renamed)) machine.TheDos().Delete(renamed);
    machine.Put(program, infected);
    const DosFile file(machine.TheDos(), program, FileAccess::READ_WRITE);
    ASSERT_TRUE(machine.TheDos().SetFileTime(file.Handle(), INFECTED_AT));
  }
  // The program as it was before, or as the operation leaves it; and nothing else changed.
  enum class Outcome { BEFORE, AFTER, NEITHER };
  Outcome OutcomeOf(const Operation& operation, bool isOver = true) {
    ExpectNothingElseChanged(isOver);
    const bool hasProgram = machine.Exists(program);
    const bool isBefore = hasProgram && machine.Get(program) == infected && !machine.Exists(renamed) &&
                          machine.TheDos().Status(program)->time == INFECTED_AT;
    if (isBefore) return Outcome::BEFORE;
    bool isAfter = false;
    if (operation.after)
      isAfter = hasProgram && machine.Get(program) == operation.after(infected);
    else if (operation.name == std::string_view("rename") ||
             operation.name == std::string_view("change of extension"))
      isAfter = !hasProgram && machine.Exists(renamed) && machine.Get(renamed) == infected;
    else if (operation.name == std::string_view("delete"))
      isAfter = !hasProgram && !machine.Exists(renamed);
    else
      isAfter = hasProgram && machine.Get(program) == host;
    return isAfter ? Outcome::AFTER : Outcome::NEITHER;
  }
  void ExpectNothingElseChanged(bool isOver = true) {
    EXPECT_EQ(machine.Get(Path("OTHER.COM")), neighbour);
    if (image) {
      EXPECT_EQ(image->Faults(), "");
    }
    if (isOver) {
      EXPECT_THAT(RecordsLeft(), IsEmpty());
    }
  }
  // Those that hold a change: a program keeps an empty one between its changes.
  std::vector<std::string> RecordsLeft() const {
    std::vector<std::string> names;
    if (!fs::exists(machine.Folder() / "undo")) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(machine.Folder() / "undo")) {
      if (entry.file_size() > 0) names.push_back(entry.path().filename());
    }
    return names;
  }

  // At every host write, cut, flush and change of a name of each operation in turn, and once its program
  // has ended, when the change must hold.
  void ExpectEachCutToLeaveItWhole(HostFault fault, std::span<const Operation> operations = OPERATIONS) {
    for (const Operation& operation : operations) {
      SCOPED_TRACE(operation.name);
      ForEachNthFailure([&](int n) {
        PutInfected();
        const CutAt cut = CutInChild(
            n,
            [&] {
              Change(*NewDos(), program, operation);
              machine.EndProgram();
            },
            fault);
        const std::unique_ptr<Dos> next = NewDos();
        next->Status(program);
        // Nobody else touched the file, so its record is never set aside.
        for (const UnfinishedChange& change : next->TakeUnfinishedChanges())
          EXPECT_FALSE(change.isChangedSince) << "at call " << n;
        const Outcome outcome = OutcomeOf(operation);
        EXPECT_NE(outcome, Outcome::NEITHER) << "at call " << n;
        if (cut == CutAt::END) {
          EXPECT_EQ(outcome, Outcome::AFTER) << "after the end";
        }
        return cut != CutAt::NONE;
      });
    }
  }

  // Another program, on a folder drive, renames the program while a change is at work on it, and puts a file
  // of its own, on the disk at once, under the program's name.
  void TakeProgramsName() {
    fs::rename(machine.HostPath(program), machine.HostPath(moved));
    WriteHostFile(machine.HostPath(program), newcomer);
    const Descriptor file(open(machine.HostPath(program).c_str(), O_RDONLY | O_CLOEXEC));
    const Descriptor folder(open(machine.HostPath(program).parent_path().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fsync(file.Get()) == 0 && fsync(folder.Get()) == 0);
  }
  // The program is named as changed since, its record kept aside, and nothing else changed.
  void ExpectKeptAsideAsChangedSince(Dos& dos) {
    EXPECT_THAT(dos.TakeUnfinishedChanges(),
                ElementsAre(UnfinishedChange{.path = program, .isPutBack = false, .isChangedSince = true}));
    EXPECT_THAT(RecordsLeft(), ElementsAre(testing::StartsWith("kept-")));
    EXPECT_EQ(machine.Get(Path("OTHER.COM")), neighbour);
  }
  // The cure, with the program's name taken at its second write.
  bool CureWhileTheNameIsTaken(Dos& dos) {
    FaultyDos taking(dos);
    int writes = 0;
    taking.write.BeforeEach([&] {
      if (++writes == 2) TakeProgramsName();
    });
    taking.BeginChange(program);
    return RemoveLeadingBytes(taking, program, VIRUS_LENGTH) && writes > 2;
  }

  TempMachine machine;
  std::optional<TestImage> image;
  const Bytes host = Pattern(5000, 1);
  const Bytes infected = [this] {
    Bytes bytes = Pattern(VIRUS_LENGTH, 99);
    Append(bytes, host);
    return bytes;
  }();
  const Bytes neighbour = Pattern(3000, 50);
  const std::string program = Path("GAME.EXE");
  const std::string renamed = Path("GAME.VIR");
  const std::string moved = Path("GAME.BAK");  // by another program
  const Bytes newcomer = Pattern(4000, 33);
};

TEST_P(WholeChange, AFailedWriteCutOrFlushLeavesTheFileAsBeforeOrWhollyChanged) {
  for (const Operation& operation : OPERATIONS) {
    SCOPED_TRACE(operation.name);
    ForEachNthFailure([&](int n) {
      PutInfected();
      const std::unique_ptr<Dos> dos = NewDos();
      bool isDone = false;
      bool hasStruck = false;
      {
        const ArmedHostFaults faults(HostFault::FAIL, n, ENOSPC);
        isDone = Change(*dos, program, operation);
        hasStruck = faults.HasStruck();
      }
      EXPECT_EQ(OutcomeOf(operation), isDone ? Outcome::AFTER : Outcome::BEFORE);
      return hasStruck;
    });
  }
}

TEST_P(WholeChange, AProgramEndedInTheMiddleIsPutBackByTheNextOne) {
  for (const Operation& operation : OPERATIONS) {
    SCOPED_TRACE(operation.name);
    ForEachNthFailure([&](int n) {
      PutInfected();
      const bool hasEnded = EndsInChild(n, [&] { Change(*NewDos(), program, operation); });
      const std::unique_ptr<Dos> next = NewDos();
      next->Status(program);
      const std::vector<UnfinishedChange> restored = next->TakeUnfinishedChanges();
      const Outcome outcome = OutcomeOf(operation);
      EXPECT_NE(outcome, Outcome::NEITHER);
      if (!restored.empty()) {
        EXPECT_THAT(restored, ElementsAre(UnfinishedChange{.path = program}));
        EXPECT_EQ(outcome, Outcome::BEFORE);
      }
      EXPECT_THAT(next->TakeUnfinishedChanges(), IsEmpty());
      return hasEnded;
    });
  }
}

// A power cut loses what was not flushed, and may leave the record's last entry cut short.
TEST_P(WholeChange, APowerCutLeavesTheFileAsBeforeOrChanged) {
  ExpectEachCutToLeaveItWhole(HostFault::POWER_CUT);
}

// The kernel may write a file back to the disk before it is flushed, so the entries of a change's writes are
// on the disk before the first of them reaches the file: a power cut that finds every write to the user's
// file on the disk, and loses what the record had not flushed, still leaves the file as before or changed.
TEST_P(WholeChange, APowerCutAfterTheFileWasWrittenBackLeavesItAsBeforeOrChanged) {
  ExpectEachCutToLeaveItWhole(HostFault::POWER_CUT_AFTER_WRITE_BACK);
}

// The entries that wait for one flush span pages, and the kernel may write the later ones back first: a
// record that a power cut leaves with its first unflushed page lost and the rest whole is torn at that page,
// as none of the writes that waited for the flush were made.
TEST_P(WholeChange, APowerCutThatLostTheFirstPageOfWhatWaitedLeavesTheFileAsBeforeOrChanged) {
  testing::internal::CaptureStderr();
  ExpectEachCutToLeaveItWhole(HostFault::POWER_CUT_FIRST_PAGE_LOST);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr("damaged")));
}

// The kernel may write back some pages of a file ahead of its flush and not others, so that a write that
// spans pages is found in part made: each file is still left as before or changed.
TEST_P(WholeChange, APowerCutAfterSomePagesWereWrittenBackLeavesTheFileAsBeforeOrChanged) {
  ExpectEachCutToLeaveItWhole(HostFault::POWER_CUT_ODD_PAGES_WRITTEN_BACK);
  const Operation wholeCure[] = {
      {"cure of a prepended virus in one write", [](Dos& dos, const std::string& path) {
         return RemoveLeadingBytes(dos, path, VIRUS_LENGTH, SIZE_MAX);
       }}};
  ExpectEachCutToLeaveItWhole(HostFault::POWER_CUT_ODD_PAGES_WRITTEN_BACK, wholeCure);
}

// Of a write that made the file longer, the kernel may have written back some of the new pages and not
// others, and kept the file's old length, its new one, or the end of the last page that it wrote back; the
// pages between read as zeros. Each file is still left as before or changed, and never taken for one that
// another program changed.
TEST_P(WholeChange, APowerCutAfterSomePagesOfAGrowthWereWrittenBackLeavesTheFileAsBeforeOrChanged) {
  for (const HostFault cut : {HostFault::POWER_CUT_ODD_PAGES_WRITTEN_BACK,
                              HostFault::POWER_CUT_ODD_PAGES_AND_LENGTH_WRITTEN_BACK}) {
    SCOPED_TRACE(static_cast<int>(cut));
    ExpectEachCutToLeaveItWhole(cut, GROWING);
  }
}

// The build before kept a write that made the file longer as one entry, with one sum of all that it wrote.
// Such a record is still put back where none of the write or all of it is there, and kept aside where only
// some is, never put back over a mix.
TEST_P(WholeChange, ARecordThatKeptAGrowthAsOneEntryIsHeldAgainstTheWholeWrite) {
  if (image) GTEST_SKIP() << "a folder's file shows the host's pages as they are";
  const Bytes grown = GROWING[0].after(infected);
  Bytes mixed = grown;
  for (size_t page = 2; page * HOST_PAGE < mixed.size(); page += 2)
    std::fill_n(mixed.begin() + static_cast<int64_t>(page * HOST_PAGE),
                std::min<size_t>(HOST_PAGE, mixed.size() - page * HOST_PAGE), 0);
  const struct {
    const char* name;
    const Bytes& left;
    bool isPutBack;
  } cases[] = {{"none of it", infected, true}, {"all of it", grown, true}, {"some pages", mixed, false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    PutInfected();
    ASSERT_TRUE(EndsInChild(INT32_MAX, [&] {
      const std::unique_ptr<Dos> dos = NewDos();
      dos->BeginChange(program);
      const bool isGrown = GROWING[0].apply(*dos, program);
      _exit(isGrown ? ArmedHostFaults::EXIT_CODE : 0);
    }));
    ASSERT_THAT(RecordsLeft(), testing::SizeIs(1));
    const fs::path path = machine.Folder() / "undo" / RecordsLeft().front();
    const std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(ReadHostFile(path));
    ASSERT_TRUE(entries && entries->size() > 2);
    Bytes record = EncodeUndoEntry(entries->front());
    UndoEntry whole = (*entries)[1];
    whole.bytes = ByteView(infected).Sub(GROWTH_AT).ToBytes();
    whole.written = SumOfWritten(GROWTH);
    whole.writtenLength = std::ssize(GROWTH);
    Append(record, EncodeUndoEntry(whole));
    WriteHostFile(path, record);
    WriteHostFile(machine.HostPath(program), each.left);

    const std::unique_ptr<Dos> next = NewDos();
    next->Status(program);
    EXPECT_THAT(next->TakeUnfinishedChanges(),
                ElementsAre(UnfinishedChange{
                    .path = program, .isPutBack = each.isPutBack, .isChangedSince = !each.isPutBack}));
    EXPECT_EQ(machine.Get(program), each.isPutBack ? infected : mixed);
    for (const fs::directory_entry& kept : fs::directory_iterator(machine.Folder() / "undo"))
      if (kept.path().filename().string().starts_with("kept-")) fs::remove(kept.path());
  }
}

// A change holds its writes and cuts back until their entries can be flushed together; whatever reads the
// file meanwhile finds them made, through the handle that wrote and through another.
TEST_P(WholeChange, WhatAChangeWroteIsWhatReadsWithinItFind) {
  PutInfected();
  Dos& dos = machine.TheDos();
  dos.BeginChange(program);
  const DosFile file(dos, program, FileAccess::READ_WRITE);
  const Bytes front = Pattern(300, 7);
  ASSERT_TRUE(file.WriteAt(1000, front));
  ASSERT_TRUE(file.Truncate(4000));
  Bytes read(300);
  EXPECT_TRUE(file.ReadAt(1000, read));
  EXPECT_EQ(read, front);
  EXPECT_EQ(file.Length(), 4000);
  // Written again where it was read, and read through another handle.
  ASSERT_TRUE(file.WriteAt(1100, ByteView(front).Sub(0, 50)));
  const std::optional<std::string> whole = ReadWholeFile(dos, program);
  ASSERT_TRUE(whole);
  Bytes expected = infected;
  expected.resize(4000);
  std::copy(front.begin(), front.end(), expected.begin() + 1000);
  std::copy(front.begin(), front.begin() + 50, expected.begin() + 1100);
  EXPECT_EQ(AsBytes(*whole).ToBytes(), expected);
  EXPECT_TRUE(dos.EndChange(ChangeEnd::UNDO));
  EXPECT_EQ(OutcomeOf(OPERATIONS[0]), Outcome::BEFORE);
}

// The next start may itself be cut at any of its writes while it puts a cure back, by a power cut or a kill
// (which leaves what it appended to the record), after a first cut that left the record's last entry cut
// short. The start after that finishes the job, and finds no record damaged. Every pair of points is tried;
// the larger disk adds nothing that the diskette does not show but time.
TEST_P(WholeChange, APowerCutWhileAChangeIsPutBackLeavesTheFileWhole) {
  if (GetParam() == DriveKind::FAT16) GTEST_SKIP() << "the diskette's entries are the same";
  const Operation& cure = OPERATIONS[0];
  for (const HostFault second : {HostFault::POWER_CUT, HostFault::END_PROCESS}) {
    SCOPED_TRACE(second == HostFault::POWER_CUT ? "then a power cut" : "then a kill");
    ForEachNthFailure([&](int n) {
      bool hasEnded = false;
      ForEachNthFailure([&](int m) {
        PutInfected();
        hasEnded = EndsInChild(
            n, [&] { Change(*NewDos(), program, cure); }, HostFault::POWER_CUT);
        if (!hasEnded || RecordsLeft().empty()) return false;
        const bool isCutAgain = EndsInChild(
            m, [&] { NewDos()->Status(program); }, second);
        testing::internal::CaptureStderr();
        NewDos()->Status(program);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(OutcomeOf(cure), Outcome::NEITHER);
        return isCutAgain;
      });
      return hasEnded;
    });
  }
}

// A program keeps its record for its next change, emptied, and the emptying is on the disk only with the
// record's next flush: a power cut before that brings back the record of a cure that was done. The next start
// puts it back over what the cure left, and the file can be cured again. At every other point of two cures
// in a row, each file is as it was or cured.
TEST_P(WholeChange, ACureWhoseEndAPowerCutTookBackIsPutBackAndCanBeCuredAgain) {
  const Operation& cure = OPERATIONS[0];
  const std::string second = Path("SECOND.EXE");
  fs::create_directories(machine.Folder() / "undo");
  const auto putBoth = [&] {
    PutInfected();
    machine.Put(second, infected);
  };
  putBoth();
  int firstCalls = 0;
  {
    const ArmedHostFaults counted(HostFault::FAIL, INT32_MAX);
    ASSERT_TRUE(Change(*NewDos(), program, cure));
    firstCalls = counted.Calls();
  }
  ForEachNthFailure([&](int n) {
    putBoth();
    const bool hasEnded = EndsInChild(
        n,
        [&] {
          const std::unique_ptr<Dos> dos = NewDos();
          Change(*dos, program, cure);
          Change(*dos, second, cure);
        },
        HostFault::POWER_CUT);
    const std::unique_ptr<Dos> next = NewDos();
    next->Status(program);
    next->Status(second);
    const std::vector<UnfinishedChange> restored = next->TakeUnfinishedChanges();
    EXPECT_NE(OutcomeOf(cure), Outcome::NEITHER);
    EXPECT_TRUE(machine.Get(second) == infected || machine.Get(second) == host);
    if (n == firstCalls + 1) {
      // Cut just before the second cure's first write to the record, the first cure long done.
      EXPECT_THAT(restored, ElementsAre(UnfinishedChange{.path = program}));
      EXPECT_EQ(OutcomeOf(cure), Outcome::BEFORE);
      EXPECT_EQ(machine.Get(second), infected);
      EXPECT_TRUE(Change(*NewDos(), program, cure));
      EXPECT_EQ(OutcomeOf(cure), Outcome::AFTER);
    }
    return hasEnded;
  });
}

// Alone, the change is put back by its sectors on an image; as an inner change that was kept, by the file
// system, as when a file cured in many passes goes back to how it was before the first.
TEST_P(WholeChange, AnUndoPutsBackAllThatTheChangeDid) {
  for (const Operation& operation : OPERATIONS) {
    for (const bool isNested : {false, true}) {
      SCOPED_TRACE(testing::Message() << operation.name << (isNested ? ", nested" : ""));
      PutInfected();
      Dos& dos = machine.TheDos();
      dos.BeginChange(program);
      if (isNested) dos.BeginChange(program);
      ASSERT_TRUE(operation.apply(dos, program));
      if (isNested) {
        ASSERT_TRUE(dos.EndChange(ChangeEnd::KEEP));
      }
      ASSERT_NE(OutcomeOf(operation, false), Outcome::BEFORE);
      EXPECT_TRUE(dos.EndChange(ChangeEnd::UNDO));
      EXPECT_EQ(OutcomeOf(operation), Outcome::BEFORE);
    }
  }
}

// As a dropper's rename by Tarnby, which knows the file by its alias.
TEST_P(WholeChange, ALongNamedFileRenamedByItsAliasIsPutBack) {
  machine.Put(Path("Long Game.exe"), infected);
  const std::string alias = Path(machine.TheDos().Find(Path("*.EXE"), ATTRIBUTE_NORMAL).value().at(0).name);
  for (const ChangeEnd end : {ChangeEnd::UNDO, ChangeEnd::KEEP}) {
    Dos& dos = machine.TheDos();
    dos.BeginChange(alias);
    dos.BeginChange(alias);
    ASSERT_TRUE(dos.ChangeExtension(alias, ".VIR"));
    ASSERT_TRUE(dos.EndChange(ChangeEnd::KEEP));
    EXPECT_TRUE(dos.EndChange(end));
    const bool isBack = end == ChangeEnd::UNDO;
    EXPECT_EQ(machine.Exists(Path("Long Game.exe")), isBack);
    EXPECT_EQ(machine.Exists(Path("Long Game.VIR")), !isBack);
    EXPECT_EQ(machine.Get(Path(isBack ? "Long Game.exe" : "Long Game.VIR")), infected);
    ExpectNothingElseChanged();
  }
}

TEST_P(WholeChange, AChangeThatWritesNothingWritesNoRecord) {
  PutInfected();
  Dos& dos = machine.TheDos();
  const ArmedHostFaults faults(HostFault::FAIL, 1);
  for (const ChangeEnd end : {ChangeEnd::KEEP, ChangeEnd::UNDO}) {
    dos.BeginChange(program);
    dos.BeginChange(program);
    EXPECT_EQ(ReadWholeFile(dos, program), std::string(ByteView(infected).AsText()));
    EXPECT_TRUE(dos.EndChange(end));
    EXPECT_TRUE(dos.EndChange(end));
  }
  EXPECT_EQ(faults.Calls(), 0);
}

TEST_P(WholeChange, AFileOpenedBeforeTheChangeBeganIsKeptToo) {
  PutInfected();
  Dos& dos = machine.TheDos();
  const DosFile file(dos, program, FileAccess::READ_WRITE);
  dos.BeginChange(program);
  ASSERT_TRUE(file.WriteAt(10, AsBytes("changed")) && file.Truncate(2000));
  EXPECT_TRUE(dos.EndChange(ChangeEnd::UNDO));
  EXPECT_EQ(machine.Get(program), infected);
}

// A file cured in many passes, each a change of its own within one that spans them all.
TEST_P(WholeChange, NestedChangesAreKeptOrUndoneAsOne) {
  for (const ChangeEnd end : {ChangeEnd::KEEP, ChangeEnd::UNDO}) {
    PutInfected();
    Dos& dos = machine.TheDos();
    dos.BeginChange(program);
    for (int pass = 0; pass < 3; ++pass) {
      dos.BeginChange(program);
      ASSERT_TRUE(RemoveLeadingBytes(dos, program, 100));
      ASSERT_TRUE(dos.EndChange(ChangeEnd::KEEP));
    }
    // What the program writes elsewhere meanwhile, such as its report, is no part of the change.
    machine.Put(Path("REPORT.TXT"), AsBytes("report"));
    EXPECT_TRUE(dos.EndChange(end));
    EXPECT_EQ(machine.Get(program),
              end == ChangeEnd::KEEP ? ByteView(infected).Sub(300).ToBytes() : infected);
    EXPECT_EQ(machine.GetText(Path("REPORT.TXT")), "report");
    EXPECT_THAT(RecordsLeft(), IsEmpty());
    if (image) {
      EXPECT_EQ(image->Faults(), "");
    }
  }
}

TEST_P(WholeChange, AProgramEndedBetweenPassesHasAllItsPassesPutBack) {
  PutInfected();
  ASSERT_TRUE(EndsInChild(INT32_MAX, [&] {
    const std::unique_ptr<Dos> dos = NewDos();
    dos->BeginChange(program);
    for (int pass = 0; pass < 2; ++pass) {
      dos->BeginChange(program);
      RemoveLeadingBytes(*dos, program, 100);
      dos->EndChange(ChangeEnd::KEEP);
    }
    // As a kill while a question waits between passes would.
    _exit(ArmedHostFaults::EXIT_CODE);
  }));
  const std::unique_ptr<Dos> next = NewDos();
  next->Status(program);
  EXPECT_THAT(next->TakeUnfinishedChanges(), ElementsAre(UnfinishedChange{.path = program}));
  EXPECT_EQ(machine.Get(program), infected);
  EXPECT_THAT(RecordsLeft(), IsEmpty());
}

// Two programs on one drive work side by side: a record whose program is still at work is left alone.
TEST_P(WholeChange, ARecordIsPutBackOnlyOnceItsProgramHasEnded) {
  PutInfected();
  std::unique_ptr<Dos> dos;  // the other program's, which stays at work
  WaitingProgram other(machine, [&] {
    // Between two passes, as while a question waits.
    dos = NewDos();
    dos->BeginChange(program);
    dos->BeginChange(program);
    DosFile(*dos, program, FileAccess::READ_WRITE).Truncate(1000);
    dos->EndChange(ChangeEnd::KEEP);
  });
  std::unique_ptr<Dos> next = NewDos();
  EXPECT_EQ(next->Status(program).value().size, 1000);
  EXPECT_THAT(next->TakeUnfinishedChanges(), IsEmpty());
  EXPECT_THAT(RecordsLeft(), testing::SizeIs(1));

  other.End();
  next = NewDos();
  // Of the same program, which has looked at the records while that one was empty.
  const std::unique_ptr<Dos> after = NewDos();
  EXPECT_EQ(after->Status(program).value().size, static_cast<int64_t>(infected.size()));
  EXPECT_THAT(after->TakeUnfinishedChanges(), ElementsAre(UnfinishedChange{.path = program}));
  EXPECT_EQ(OutcomeOf(OPERATIONS[0]), Outcome::BEFORE);
}

// A program at work keeps its emptied record for its next change. The others neither take it for an ended
// program's nor look at it again until a change begins in it, and a kill in that change is put back by the
// next of them to use the drive, though it looked at the records before.
TEST_P(WholeChange, ARecordKeptBetweenChangesIsLeftAloneUntilItHoldsOneAgain) {
  const std::string second = Path("SECOND.EXE");
  PutInfected();
  machine.Put(second, infected);
  std::array<int, 2> toOther{};
  std::array<int, 2> fromOther{};
  ASSERT_TRUE(pipe(toOther.data()) == 0 && pipe(fromOther.data()) == 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    machine.Restart();
    const std::unique_ptr<Dos> dos = NewDos();
    char go = 0;
    const bool isCured = Change(*dos, second, OPERATIONS[0]);
    if (write(fromOther[1], "1", 1) != 1 || read(toOther[0], &go, 1) != 1 || !isCured) _exit(1);
    dos->BeginChange(program);
    DosFile(*dos, program, FileAccess::READ_WRITE).Truncate(1000);
    write(fromOther[1], "2", 1);
    pause();
    _exit(0);
  }
  char said = 0;
  ASSERT_EQ(read(fromOther[0], &said, 1), 1);
  machine.Restart();
  const std::unique_ptr<Dos> next = NewDos();
  for (int time = 0; time < 2; ++time) {
    ASSERT_TRUE(next->Status(program));
    machine.PutText(Path("REPORT.TXT"), "written meanwhile");
  }
  const auto records = [this] {
    return std::distance(fs::directory_iterator(machine.Folder() / "undo"), {});
  };
  EXPECT_EQ(records(), 1);
  EXPECT_THAT(RecordsLeft(), IsEmpty());
  EXPECT_EQ(machine.Get(second), host);
  ASSERT_EQ(write(toOther[1], "!", 1), 1);
  ASSERT_EQ(read(fromOther[0], &said, 1), 1);
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  for (const int end : {toOther[0], toOther[1], fromOther[0], fromOther[1]}) close(end);
  // Of the same program, which has looked at the records while that one was empty.
  const std::unique_ptr<Dos> after = NewDos();
  EXPECT_EQ(after->Status(program).value().size, static_cast<int64_t>(infected.size()));
  EXPECT_THAT(after->TakeUnfinishedChanges(), ElementsAre(UnfinishedChange{.path = program}));
  EXPECT_EQ(OutcomeOf(OPERATIONS[0]), Outcome::BEFORE);
}

// A drive that may not be written keeps the record, and names the file as not put back, so that a scan that
// finds nothing in it does not pass it unsaid; the next program that may write there puts it back.
TEST_P(WholeChange, ARecordOnADriveThatMayNotBeWrittenIsKeptAndItsFileNamed) {
  PutInfected();
  machine.LeaveHalfChanged(program, Bytes(3, 0x90));
  const char letter = program[0];
  const fs::path drive = image ? image->Path() : machine.HostPath(std::string(1, letter) + ":\\");
  machine.MapDrive(letter, drive, "readonly");
  std::unique_ptr<Dos> next = NewDos();
  next->Status(program);
  next->Status(program);
  EXPECT_THAT(next->TakeUnfinishedChanges(),
              ElementsAre(UnfinishedChange{.path = program, .isPutBack = false}));
  EXPECT_THAT(RecordsLeft(), testing::SizeIs(1));

  machine.MapDrive(letter, drive);
  next = NewDos();
  next->Status(program);
  EXPECT_THAT(next->TakeUnfinishedChanges(), ElementsAre(UnfinishedChange{.path = program}));
  EXPECT_EQ(OutcomeOf(OPERATIONS[0]), Outcome::BEFORE);
}

// A program holds its change to a file open across the passes of its scan, and a question may wait in the
// first of them; other programs go on writing to the drive meanwhile.
TEST_P(WholeChange, AChangeHoldsNoDriveUntilItWrites) {
  PutInfected();
  std::unique_ptr<Dos> dos;  // the other program's, which stays at work
  WaitingProgram other(machine, [&] {
    dos = NewDos();
    dos->BeginChange(program);
    ReadWholeFile(*dos, program);
  });
  machine.Restart();
  std::atomic<bool> hasWritten = false;
  std::thread writer([&] {
    machine.PutText(Path("REPORT.TXT"), "written meanwhile");
    hasWritten = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return hasWritten.load(); }, std::chrono::seconds(10)));
  other.End();
  writer.join();
}

// A program that goes on after its undo folder was taken away makes it again, so that its changes can still
// be made, and the next program finds the record of one that it left half made.
TEST_P(WholeChange, AnUndoFolderTakenAwayIsMadeAgain) {
  PutInfected();
  ASSERT_TRUE(EndsInChild(INT32_MAX, [&] {
    const std::unique_ptr<Dos> dos = NewDos();
    dos->BeginChange(program);
    DosFile(*dos, program, FileAccess::READ_WRITE).WriteAt(0, ByteView(infected).Sub(0, 1));
    dos->EndChange(ChangeEnd::KEEP);
    fs::remove_all(machine.Folder() / "undo");
    dos->BeginChange(program);
    const bool isCut = DosFile(*dos, program, FileAccess::READ_WRITE).Truncate(1000);
    _exit(isCut ? ArmedHostFaults::EXIT_CODE : 0);
  }));
  NewDos()->Status(program);
  EXPECT_EQ(machine.Get(program), infected);
}

// Nothing of a record that cannot be put back whole is put back: a sum that fails, a length that no DOS file
// can have, or sectors that lie past the end of the disk or on a drive that has none.
TEST_P(WholeChange, ADamagedRecordIsRefusedAndKept) {
  const std::function<void(Bytes&)> damages[] = {
      [](Bytes& bytes) { bytes[40] ^= 1; },
      [this](Bytes& bytes) {
        Append(bytes,
               EncodeUndoEntry({.kind = UndoKind::BYTES, .path = program.substr(2), .length = 1LL << 40}));
      },
      [](Bytes& bytes) {
        Append(bytes, EncodeUndoEntry({.kind = UndoKind::SECTORS, .offset = 20 << 20, .bytes = Bytes(512)}));
      },
  };
  for (const auto& damage : damages) {
    PutInfected();
    ASSERT_TRUE(EndsInChild(INT32_MAX, [&] {
      const std::unique_ptr<Dos> dos = NewDos();
      dos->BeginChange(program);
      DosFile(*dos, program, FileAccess::READ_WRITE).Truncate(1000);
      _exit(ArmedHostFaults::EXIT_CODE);
    }));
    ASSERT_THAT(RecordsLeft(), testing::SizeIs(1));
    const fs::path record = machine.Folder() / "undo" / RecordsLeft().front();
    Bytes bytes = ReadHostFile(record);
    damage(bytes);
    WriteHostFile(record, bytes);

    testing::internal::CaptureStderr();
    for (int time = 0; time < 2; ++time) NewDos()->Status(program);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, testing::MatchesRegex("The undo record .*" + RecordsLeft().front() +
                                              " is damaged: it is kept, "
                                              "and its change is not put back\n"));
    EXPECT_THAT(RecordsLeft(), testing::SizeIs(1));
    EXPECT_EQ(machine.Get(program).size(), 1000u);
    fs::remove(record);
  }
}

// After a kill, the user puts the file back from a copy, or copies a backup of the image over it; what the
// record kept would now be put back over their bytes. It is kept aside instead, never to be put back, and
// the file is named as changed since. So too when the copy holds the very bytes that the kill left, which
// only the host file's identity tells from the file that the change began on.
TEST_P(WholeChange, AFileOrImageReplacedSinceAKillIsLeftAsTheUserPutIt) {
  const Bytes copy = Pattern(6000, 7);
  struct Replacement {
    const char* name;
    bool isOfImage;
    std::function<void()> replace;
    bool isAsLeft = false;  // the copy is of the file or image as the kill left it
  };
  Bytes backup;  // of the image, with two files that it held then
  // As where the copy was given the inode number of what it replaced: only their births tell them apart.
  const auto bornAgain = [&] {
    const fs::path path = machine.Folder() / "undo" / RecordsLeft().front();
    std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(ReadHostFile(path));
    ASSERT_TRUE(entries);
    Bytes record;
    for (UndoEntry& entry : *entries) {
      if (entry.identity) ++entry.identity->bornAt;
      Append(record, EncodeUndoEntry(entry));
    }
    WriteHostFile(path, record);
  };
  const Replacement replacements[] = {
      {"copied over in place", false, [&] { WriteHostFile(machine.HostPath(program), copy); }},
      {"deleted and copied back", false,
       [&] {
         fs::remove(machine.HostPath(program));
         WriteHostFile(machine.HostPath(program), copy);
       }},
      {"image copied over in place", true, [&] { WriteHostFile(image->Path(), backup); }},
      // Another inode, made while the first was still there.
      {"image replaced by a copy moved over it", true,
       [&] {
         WriteHostFile(image->Path().string() + ".new", backup);
         fs::rename(image->Path().string() + ".new", image->Path());
       }},
      {"deleted and copied back as it was", false, [&] { ReplaceByCopy(machine.HostPath(program)); }, true},
      // Kept by a second name meanwhile, so that the copy cannot have the inode number of the first.
      {"copied back as it was while it was still linked", false,
       [&] {
         fs::create_hard_link(machine.HostPath(program), machine.Folder() / "linked");
         ReplaceByCopy(machine.HostPath(program));
         fs::remove(machine.Folder() / "linked");
       },
       true},
      {"image deleted and copied back as it was", true, [&] { ReplaceByCopy(image->Path()); }, true},
      {"copied back as it was under its inode number", false, bornAgain, true},
      {"image copied back as it was under its inode number", true, bornAgain, true},
  };
  // What the kill left, the cut or the bytes written over the start, once the user has replaced it.
  const auto killAndReplace = [&](const Replacement& replacement) {
    PutInfected();
    if (image) {
      machine.Put(Path("KEEP1.TXT"), Pattern(3000, 1));
      machine.Put(Path("KEEP2.TXT"), Pattern(5000, 2));
      backup = ReadHostFile(image->Path());
      machine.TheDos().Delete(Path("KEEP1.TXT"));
      machine.TheDos().Delete(Path("KEEP2.TXT"));
      // Long enough to reach the table and the directory, as a cure's cut does.
      EXPECT_TRUE(EndsInChild(INT32_MAX, [&] {
        machine.Restart();  // with locks of its own, which go with it
        const std::unique_ptr<Dos> dos = NewDos();
        dos->BeginChange(program);
        const bool isCut = DosFile(*dos, program, FileAccess::READ_WRITE).Truncate(10);
        _exit(isCut ? ArmedHostFaults::EXIT_CODE : 0);
      }));
    } else {
      machine.LeaveHalfChanged(program, Bytes(3, 0x90));
    }
    Bytes asLeft = infected;
    if (image) {
      asLeft.resize(10);
    } else {
      std::fill_n(asLeft.begin(), 3, 0x90);
    }
    replacement.replace();
    machine.Restart();
    return replacement.isAsLeft ? asLeft : image ? infected : copy;
  };
  // The file as the user put it, the image sound, and the record kept aside, which a later start leaves be.
  const auto expectLeftAsPut = [&](const Replacement& replacement, const Bytes& expected) {
    EXPECT_EQ(machine.Get(program), expected);
    if (image && !replacement.isAsLeft) {
      EXPECT_EQ(machine.Get(Path("KEEP1.TXT")), Pattern(3000, 1));
      EXPECT_EQ(machine.Get(Path("KEEP2.TXT")), Pattern(5000, 2));
    }
    if (image) {
      EXPECT_EQ(image->Faults(), "");
    }
    const std::vector<std::string> left = RecordsLeft();
    ASSERT_THAT(left, testing::SizeIs(1));
    EXPECT_TRUE(left.front().starts_with("kept-"));
    const std::unique_ptr<Dos> next = NewDos();
    next->Status(program);
    EXPECT_THAT(next->TakeUnfinishedChanges(), IsEmpty());
    EXPECT_EQ(machine.Get(program), expected);
    fs::remove(machine.Folder() / "undo" / left.front());
    if (image) {
      machine.TheDos().Delete(Path("KEEP1.TXT"));
      machine.TheDos().Delete(Path("KEEP2.TXT"));
    }
  };
  const UnfinishedChange changedSince{.path = program, .isPutBack = false, .isChangedSince = true};
  for (const Replacement& replacement : replacements) {
    if (replacement.isOfImage != image.has_value()) continue;
    SCOPED_TRACE(replacement.name);
    Bytes expected = killAndReplace(replacement);
    std::unique_ptr<Dos> next = NewDos();
    next->Status(program);
    EXPECT_THAT(next->TakeUnfinishedChanges(), ElementsAre(changedSince));
    next.reset();
    expectLeftAsPut(replacement, expected);
    // The start that finds it may itself lose its power at any of its points, or once it has ended: the next
    // one finds the record kept aside, or keeps it aside itself.
    ForEachNthFailure([&](int n) {
      expected = killAndReplace(replacement);
      const CutAt cut = CutInChild(
          n, [&] { NewDos()->Status(program); }, HostFault::POWER_CUT);
      machine.Restart();
      next = NewDos();
      next->Status(program);
      const std::vector<UnfinishedChange> told = next->TakeUnfinishedChanges();
      if (cut == CutAt::WORK) {
        EXPECT_THAT(told, testing::AnyOf(IsEmpty(), ElementsAre(changedSince))) << "at call " << n;
      } else {
        EXPECT_THAT(told, IsEmpty()) << "after the end";
      }
      next.reset();
      expectLeftAsPut(replacement, expected);
      return cut != CutAt::NONE;
    });
  }
}

// On a folder drive, other programs may rename a file while a change is at work on it; on an image only the
// change that holds the write turn renames its files.
class FolderChange : public WholeChange {};

// A change on a folder drive holds its file, and ends in that file whatever another program names it
// meanwhile. Kept, the cure is on the disk before its record goes: a power cut just after finds it there.
TEST_P(FolderChange, ACureOfAFileRenamedMeanwhileIsOnTheDiskInThatFile) {
  PutInfected();
  ASSERT_TRUE(EndsInChild(
      INT32_MAX,
      [&] {
        const std::unique_ptr<Dos> dos = NewDos();
        if (!CureWhileTheNameIsTaken(*dos) || !dos->EndChange(ChangeEnd::KEEP)) _exit(0);
        // Every write since the last flush is lost at the next call.
        const ArmedHostFaults cut(HostFault::POWER_CUT, 1);
        fsync(STDOUT_FILENO);
      },
      HostFault::POWER_CUT));
  NewDos()->Status(moved);
  EXPECT_EQ(machine.Get(moved), host);
  EXPECT_EQ(machine.Get(program), newcomer);
  ExpectNothingElseChanged(false);
}

// Not kept, for whichever write or flush of its end fails, it is put back into that very file; the file that
// took its name is neither written nor cut.
TEST_P(FolderChange, ACureOfAFileRenamedMeanwhileIsPutBackIntoThatFile) {
  int undone = 0;
  ForEachNthFailure([&](int n) {
    fs::remove(machine.HostPath(moved));
    PutInfected();
    const std::unique_ptr<Dos> dos = NewDos();
    if (!CureWhileTheNameIsTaken(*dos)) {
      ADD_FAILURE() << "the cure did not go ahead";
      return false;
    }
    bool isKept = false;
    bool hasStruck = false;
    {
      const ArmedHostFaults faults(HostFault::FAIL, n, EIO);
      isKept = dos->EndChange(ChangeEnd::KEEP);
      hasStruck = faults.HasStruck();
    }
    undone += isKept ? 0 : 1;
    EXPECT_EQ(machine.Get(moved), isKept ? host : infected);
    EXPECT_EQ(machine.Get(program), newcomer);
    EXPECT_THAT(dos->TakeUnfinishedChanges(), IsEmpty());
    ExpectNothingElseChanged();
    return hasStruck;
  });
  EXPECT_GT(undone, 0);
}

// The change's own rename is put back only onto the file that it renamed. Here another program moved that
// on and put its own under the new name: nothing is moved, and the record is kept aside.
TEST_P(FolderChange, AChangesRenameIsPutBackOnlyOntoItsOwnFile) {
  PutInfected();
  const std::unique_ptr<Dos> dos = NewDos();
  dos->BeginChange(program);
  ASSERT_TRUE(dos->Rename(program, renamed));
  fs::rename(machine.HostPath(renamed), machine.HostPath(moved));
  WriteHostFile(machine.HostPath(renamed), newcomer);
  EXPECT_FALSE(dos->EndChange(ChangeEnd::UNDO));
  EXPECT_FALSE(machine.Exists(program));
  EXPECT_EQ(machine.Get(renamed), newcomer);
  EXPECT_EQ(machine.Get(moved), infected);
  EXPECT_THAT(dos->TakeUnfinishedChanges(),
              ElementsAre(UnfinishedChange{.path = program, .isPutBack = false, .isChangedSince = true}));
  EXPECT_THAT(RecordsLeft(), ElementsAre(testing::StartsWith("kept-")));
}

// A handle opened before the change began may lead to a file that has another name by then. Where the
// change's name leads to no file, a write through it is the change's, and is put back with it; where it leads
// to another file, the write is refused, and that file is never put back with the bytes of the first.
TEST_P(FolderChange, AWriteThroughAnEarlierHandleIsTheChangesOnlyWhereItsNameLeadsToNoOtherFile) {
  for (const bool isNameTaken : {false, true}) {
    SCOPED_TRACE(isNameTaken ? "another file under the name" : "no file under the name");
    fs::remove(machine.HostPath(moved));
    PutInfected();
    const std::unique_ptr<Dos> dos = NewDos();
    const DosFile file(*dos, program, FileAccess::READ_WRITE);
    if (isNameTaken) {
      TakeProgramsName();
    } else {
      fs::rename(machine.HostPath(program), machine.HostPath(moved));
    }
    dos->BeginChange(program);
    EXPECT_EQ(file.WriteAt(0, ByteView(host).Sub(0, 100)), !isNameTaken);
    EXPECT_TRUE(dos->EndChange(ChangeEnd::UNDO));
    EXPECT_EQ(machine.Get(moved), infected);
    EXPECT_EQ(machine.Exists(program), isNameTaken);
    if (isNameTaken) {
      EXPECT_EQ(machine.Get(program), newcomer);
    }
    ExpectNothingElseChanged();
  }
}

// Once a change knows its file from a write through an earlier handle, a file that another program puts
// under the change's name later is not the change's: a write to it is refused, and the first file alone is
// put back.
TEST_P(FolderChange, AFileThatTakesTheNameAfterAWriteThroughAnEarlierHandleIsNotTheChanges) {
  PutInfected();
  const std::unique_ptr<Dos> dos = NewDos();
  const DosFile earlier(*dos, program, FileAccess::READ_WRITE);
  fs::rename(machine.HostPath(program), machine.HostPath(moved));
  dos->BeginChange(program);
  ASSERT_TRUE(earlier.WriteAt(0, ByteView(host).Sub(0, 100)));
  WriteHostFile(machine.HostPath(program), newcomer);
  {
    const DosFile later(*dos, program, FileAccess::READ_WRITE);
    ASSERT_TRUE(later);
    EXPECT_FALSE(later.WriteAt(1000, ByteView(host).Sub(0, 100)));
  }
  EXPECT_TRUE(dos->EndChange(ChangeEnd::UNDO));
  EXPECT_EQ(machine.Get(moved), infected);
  EXPECT_EQ(machine.Get(program), newcomer);
  ExpectNothingElseChanged();
}

// Another program deletes the file while a change is at work on it, or moves its own over it. The change's
// descriptor still reaches the file, which no name leads to any more: its bytes put back there would be lost
// with it. The change is not told as put back, and its record is kept aside, the file named as changed since.
TEST_P(FolderChange, AFileThatAnotherProgramDeletesOrReplacesMeanwhileIsNotPutBackUnseen) {
  for (const bool isReplaced : {false, true}) {
    SCOPED_TRACE(isReplaced ? "replaced" : "deleted");
    for (const std::string& left : RecordsLeft()) fs::remove(machine.Folder() / "undo" / left);
    PutInfected();
    const std::unique_ptr<Dos> dos = NewDos();
    dos->BeginChange(program);
    const DosFile file(*dos, program, FileAccess::READ_WRITE);
    ASSERT_TRUE(file.WriteAt(0, ByteView(host).Sub(0, 100)));
    if (isReplaced) {
      WriteHostFile(machine.HostPath(moved), newcomer);
      fs::rename(machine.HostPath(moved), machine.HostPath(program));
    } else {
      fs::remove(machine.HostPath(program));
    }
    EXPECT_FALSE(dos->EndChange(ChangeEnd::UNDO));
    EXPECT_EQ(machine.Exists(program), isReplaced);
    if (isReplaced) {
      EXPECT_EQ(machine.Get(program), newcomer);
    }
    ExpectKeptAsideAsChangedSince(*dos);
  }
}

// A change deletes its file, as a dropper is deleted, and another program makes a file of its own under the
// name before the change is put back. That file is never given the deleted one's bytes: not by this
// program, nor by the start that finds the record that this one could not put back.
TEST_P(FolderChange, AFileMadeUnderTheNameOfOneThatTheChangeDeletedIsNeverPutBackOver) {
  PutInfected();
  const std::unique_ptr<Dos> dos = NewDos();
  dos->BeginChange(program);
  ASSERT_TRUE(dos->Delete(program));
  WriteHostFile(machine.HostPath(program), newcomer);
  EXPECT_FALSE(dos->EndChange(ChangeEnd::UNDO));
  EXPECT_EQ(machine.Get(program), newcomer);
  ExpectKeptAsideAsChangedSince(*dos);
}

// The putting back of a change that deleted its file, failing at any of its calls, leaves the file to the
// start that finds its record, which finishes it: the file that it was making again is its own, even where
// the record does not name it yet, and is never left empty.
TEST_P(FolderChange, APutBackOfADeleteThatFailsAnywhereIsFinishedByTheNextStart) {
  ForEachNthFailure([&](int n) {
    PutInfected();
    const std::unique_ptr<Dos> dos = NewDos();
    dos->BeginChange(program);
    if (!dos->Delete(program)) {
      ADD_FAILURE() << "the delete did not go ahead";
      return false;
    }
    bool hasStruck = false;
    {
      const ArmedHostFaults faults(HostFault::FAIL, n, EIO);
      dos->EndChange(ChangeEnd::UNDO);
      hasStruck = faults.HasStruck();
    }
    const std::unique_ptr<Dos> next = NewDos();
    next->Status(program);
    for (const UnfinishedChange& change : dos->TakeUnfinishedChanges())
      EXPECT_FALSE(change.isChangedSince) << "at call " << n;
    // Deleted after all, where it failed before the file was made again.
    if (machine.Exists(program)) {
      EXPECT_EQ(machine.Get(program), infected) << "at call " << n;
    }
    ExpectNothingElseChanged();
    return hasStruck;
  });
}

// A kill in a cure leaves the file with the time that its writes gave it, and the next start puts back the
// time with the bytes. That start may itself lose its power at any of its points, or once it has ended, when
// the record is gone and the time must be on the disk with the bytes.
TEST_P(FolderChange, ATimePutBackAfterAKillHoldsThroughAPowerCut) {
  const Operation& cure = OPERATIONS[0];
  ForEachNthFailure([&](int n) {
    bool hasEnded = false;
    ForEachNthFailure([&](int m) {
      PutInfected();
      hasEnded = EndsInChild(n, [&] { Change(*NewDos(), program, cure); });
      if (!hasEnded || RecordsLeft().empty()) return false;
      const CutAt cut = CutInChild(
          m, [&] { NewDos()->Status(program); }, HostFault::POWER_CUT);
      NewDos()->Status(program);
      EXPECT_EQ(OutcomeOf(cure), Outcome::BEFORE) << "at calls " << n << " and " << m;
      return cut != CutAt::NONE;
    });
    return hasEnded;
  });
}

// A power cut that tore the entry after a file's first, which the record is cut back to, left a record that
// names the file and keeps nothing: its change never wrote. The file moved away since is no change to it.
TEST_P(FolderChange, ARecordThatKeepsNothingOfAFileMovedAwaySinceIsDropped) {
  PutInfected();
  struct stat drive {};
  ASSERT_EQ(stat(machine.HostPath("C:\\").c_str(), &drive), 0);
  const std::string name = Format("%llx-%llx-%d-1", static_cast<unsigned long long>(drive.st_dev),
                                  static_cast<unsigned long long>(drive.st_ino), getpid());
  WriteHostFile(machine.Folder() / "undo" / name,
                EncodeUndoEntry({.kind = UndoKind::BEGIN, .path = program.substr(2)}));
  fs::rename(machine.HostPath(program), machine.HostPath(moved));
  machine.Restart();
  const std::unique_ptr<Dos> next = NewDos();
  next->Status(moved);
  EXPECT_THAT(next->TakeUnfinishedChanges(), IsEmpty());
  EXPECT_EQ(machine.Get(moved), infected);
  ExpectNothingElseChanged();
}

// Another program puts its own file under the name of the one that a change is at work on. The change's
// rename and attributes go to its own file or nowhere: the other program's file keeps its name and
// attributes.
TEST_P(FolderChange, ARenameOrAttributesOfTheChangeNeverGoToAFileThatTookItsName) {
  for (const bool isRename : {true, false}) {
    SCOPED_TRACE(isRename ? "rename" : "attributes");
    fs::remove(machine.HostPath(moved));
    PutInfected();
    const std::unique_ptr<Dos> dos = NewDos();
    dos->BeginChange(program);
    ASSERT_TRUE(DosFile(*dos, program, FileAccess::READ_WRITE).WriteAt(0, ByteView(host).Sub(0, 100)));
    TakeProgramsName();
    EXPECT_FALSE(isRename ? dos->Rename(program, renamed) : dos->SetAttributes(program, ATTRIBUTE_READ_ONLY));
    EXPECT_TRUE(dos->EndChange(ChangeEnd::UNDO));
    EXPECT_EQ(machine.Get(program), newcomer);
    EXPECT_EQ(machine.TheDos().Status(program)->attributes & ATTRIBUTE_READ_ONLY, 0);
    EXPECT_EQ(machine.Get(moved), infected);
    ExpectNothingElseChanged();
  }
}

// After a kill, the user moves the half-cured file away. Only a rename or delete of the change's own would
// say that it ended whole: the record is kept aside, and the file named as changed since.
TEST_P(FolderChange, AHalfChangedFileMovedAwaySinceAKillIsNamedAsChangedSince) {
  PutInfected();
  const Bytes half = Bytes(3, 0x90);
  machine.LeaveHalfChanged(program, half);
  fs::rename(machine.HostPath(program), machine.HostPath(moved));
  const std::unique_ptr<Dos> next = NewDos();
  next->Status(moved);
  EXPECT_THAT(next->TakeUnfinishedChanges(),
              ElementsAre(UnfinishedChange{.path = program, .isPutBack = false, .isChangedSince = true}));
  Bytes expected = infected;
  std::copy(half.begin(), half.end(), expected.begin());
  EXPECT_EQ(machine.Get(moved), expected);
  EXPECT_THAT(RecordsLeft(), ElementsAre(testing::StartsWith("kept-")));
}

// Containers and scheduled jobs often run with the same process id as an earlier program, which may have
// left records of the names that this one would give its own: damaged ones, which every start keeps.
TEST_P(WholeChange, ARecordNameTakenByAnEarlierProcessOfTheSameIdIsPassedOver) {
  PutInfected();
  struct stat drive {};
  ASSERT_EQ(stat((image ? image->Path() : machine.HostPath("C:\\")).c_str(), &drive), 0);
  const auto nameOf = [&](int sequence) {
    return Format("%llx-%llx-%d-%d", static_cast<unsigned long long>(drive.st_dev),
                  static_cast<unsigned long long>(drive.st_ino), getpid(), sequence);
  };
  const Bytes damaged =
      EncodeUndoEntry({.kind = UndoKind::BYTES, .path = program.substr(2), .length = 1LL << 40});
  for (int sequence = 1; sequence <= 3; ++sequence)
    WriteHostFile(machine.Folder() / "undo" / nameOf(sequence), damaged);
  machine.Restart();
  testing::internal::CaptureStderr();
  const bool isChanged = Change(machine.TheDos(), program, OPERATIONS[0]);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("is damaged"));
  EXPECT_TRUE(isChanged);
  // The planted ones are as they were, and the change's own record, kept for the next, has the next name.
  for (int sequence = 1; sequence <= 3; ++sequence) {
    EXPECT_EQ(ReadHostFile(machine.Folder() / "undo" / nameOf(sequence)), damaged);
    fs::remove(machine.Folder() / "undo" / nameOf(sequence));
  }
  EXPECT_TRUE(fs::exists(machine.Folder() / "undo" / nameOf(4)));
  EXPECT_EQ(OutcomeOf(OPERATIONS[0]), Outcome::AFTER);
}

// As the monitor does: many Dos objects on many threads, against one drive.
TEST_P(WholeChange, ChangesOnManyThreadsStayApart) {
  constexpr int THREADS = 4;
  const auto programOf = [this](int thread) { return Path("GAME" + std::to_string(thread) + ".EXE"); };
  for (int thread = 0; thread < THREADS; ++thread) machine.Put(programOf(thread), infected);
  std::vector<std::thread> threads;
  threads.reserve(THREADS);
  for (int thread = 0; thread < THREADS; ++thread) {
    threads.emplace_back([&, own = programOf(thread), dos = NewDos()] {
      for (int round = 0; round < 5; ++round) {
        dos->BeginChange(own);
        for (int pass = 0; pass < 2; ++pass) {
          dos->BeginChange(own);
          RemoveLeadingBytes(*dos, own, 100);
          dos->EndChange(ChangeEnd::KEEP);
        }
        dos->EndChange(ChangeEnd::UNDO);
      }
      Change(*dos, own, OPERATIONS[0]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int thread = 0; thread < THREADS; ++thread) EXPECT_EQ(machine.Get(programOf(thread)), host);
  ExpectNothingElseChanged();
}

std::string NameOf(const testing::TestParamInfo<DriveKind>& kind) {
  return std::array{"Folder", "Fat12", "Fat16"}[static_cast<int>(kind.param)];
}

INSTANTIATE_TEST_SUITE_P(Drives, WholeChange,
                         testing::Values(DriveKind::FOLDER, DriveKind::FAT12, DriveKind::FAT16), NameOf);
INSTANTIATE_TEST_SUITE_P(Drives, FolderChange, testing::Values(DriveKind::FOLDER), NameOf);

}  // namespace
}  // namespace kavalon
