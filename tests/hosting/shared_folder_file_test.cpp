// Two programs that cure one file at once. The second waits for the first, finds the file changed since its
// scan and scans it again; on a folder drive, whichever of them ends at any of its writes, the file is then
// as it was or cured, never a mix of the two.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <optional>

#include "platform/dos/files.h"
#include "tests/hosting/scanning_host.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/host_faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

using testing::ElementsAre;

const std::string PATH = "D:\\GAME.COM";
const Bytes ORIGINAL = SampleProgram(ProgramKind::COM, 30000, 2);
const Bytes INFECTED = CurableSpecimen(ORIGINAL);
const std::string CHANGED = "  The file has changed since it was scanned.";
// Beside the file, so that a change that reaches it shows.
const std::string NEIGHBOUR = "D:\\NEXT.COM";
const Bytes NEIGHBOUR_BYTES = SampleProgram(ProgramKind::COM, 9000, 7);

// Whether a byte comes down the pipe within the time.
bool Arrives(int pipe, std::chrono::milliseconds within) {
  pollfd waiting = {.fd = pipe, .events = POLLIN};
  return poll(&waiting, 1, static_cast<int>(within.count())) == 1;
}

// The file, on the drive D: of a machine whose programs have yet to start.
class SharedFile {
 public:
  explicit SharedFile(bool onAnImage) {
    if (onAnImage) {
      image_.emplace(machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB));
    } else {
      machine.AddFolderDrive('D');
    }
    machine.Put(PATH, INFECTED);
    machine.Put(NEIGHBOUR, NEIGHBOUR_BYTES);
    machine.Restart();
  }

  // The first program, in a process of its own that the fault ends just before its nth host write, cut,
  // flush or change of a name, or just after its end.
  CutAt CureFirst(int nth, HostFault fault = HostFault::END_PROCESS) {
    return CutInChild(
        nth,
        [this] {
          machine.Restart();
          ScanningHost(machine.TheDos()).Scan(PATH);
          machine.EndProgram();  // which takes its undo records away
        },
        fault);
  }

  TempMachine machine;

 private:
  std::optional<TestImage> image_;
};

TEST(TwoProgramsOnOneFile, TheSecondFindsTheFileCuredByTheFirstAndChangesNothing) {
  for (const bool onAnImage : {false, true}) {
    SCOPED_TRACE(onAnImage ? "on an image" : "on a folder");
    SharedFile shared(onAnImage);
    ScanningHost second(shared.machine.TheDos());
    std::optional<ArmedHostFaults> counted;
    second.meanwhile = [&] {
      EXPECT_EQ(shared.CureFirst(INT32_MAX), CutAt::NONE);
      counted.emplace(HostFault::FAIL, INT32_MAX);
    };
    EXPECT_FALSE(second.Scan(PATH));
    EXPECT_EQ(counted->Calls(), 0);
    counted.reset();
    EXPECT_THAT(second.Report(), ElementsAre(PATH, "  Infected by Test.Append virus.", CHANGED));
    shared.machine.Restart();
    EXPECT_TRUE(shared.machine.Get(PATH) == ORIGINAL);
  }
}

// Another program may not even look at the image between the begin of a cure's change, nested in that of
// the passes over the file, and its first write: in between the cure finds out whether the file is still
// the one that it scanned.
TEST(TwoProgramsOnOneImageFile, AChangeHoldsTheImageFromItsBegin) {
  SharedFile shared(true);
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t other = fork();
  if (other == 0) {
    shared.machine.Restart();
    bool isRead = false;
    if (write(toParent[1], &isRead, 1) != 1 || read(toChild[0], &isRead, 1) != 1) _exit(EXIT_FAILURE);
    isRead = ReadWholeFile(shared.machine.TheDos(), PATH).has_value();
    _exit(write(toParent[1], &isRead, 1) == 1 ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  bool isRead = false;
  ASSERT_EQ(read(toParent[0], &isRead, 1), 1);
  Dos& dos = shared.machine.TheDos();
  dos.BeginChange(PATH);
  dos.BeginChange(PATH);
  ASSERT_EQ(write(toChild[1], &isRead, 1), 1);
  EXPECT_FALSE(Arrives(toParent[0], std::chrono::milliseconds(300)));
  EXPECT_TRUE(dos.EndChange(ChangeEnd::KEEP));
  EXPECT_TRUE(dos.EndChange(ChangeEnd::KEEP));
  ASSERT_EQ(read(toParent[0], &isRead, 1), 1);
  EXPECT_TRUE(isRead);
  int status = 0;
  EXPECT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS);
  for (const int end : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(end);
}

class TwoProgramsOnOneFolderFile : public testing::Test, public SharedFile {
 protected:
  TwoProgramsOnOneFolderFile() : SharedFile(false) {}
};

// The first ends at each of its writes in turn, then the second at each of its own, both after the two
// have scanned the file. A power cut ends both at once: at each point of the first, while the second waits
// for it, and once the first has ended, at each point of the second.
TEST_F(TwoProgramsOnOneFolderFile, WhicheverEndsAtAnyOfItsWritesTheFileIsAsItWasOrCured) {
  const std::filesystem::path firstEnded = machine.Folder() / "first-ended";
  for (const HostFault fault : {HostFault::END_PROCESS, HostFault::POWER_CUT}) {
    SCOPED_TRACE(fault == HostFault::POWER_CUT ? "power cut" : "kill");
    const bool endsBoth = fault == HostFault::POWER_CUT;
    ForEachNthFailure([&](int first) {
      int firstCut = 0;
      ForEachNthFailure([&](int second) {
        SCOPED_TRACE(testing::Message() << "the second at its call " << second);
        machine.Put(PATH, INFECTED);
        const pid_t child = fork();
        if (child == 0) {
          machine.Restart();
          ScanningHost host(machine.TheDos());
          std::optional<ArmedHostFaults> faults;
          host.meanwhile = [&] {
            const CutAt cut = CureFirst(first, fault);
            std::ofstream(firstEnded) << static_cast<int>(cut);
            if (endsBoth && cut != CutAt::NONE) _exit(ArmedHostFaults::EXIT_CODE);
            faults.emplace(fault, second);
          };
          host.Scan(PATH);
          _exit(EXIT_SUCCESS);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        const bool struck = WIFEXITED(status) && WEXITSTATUS(status) == ArmedHostFaults::EXIT_CODE;
        EXPECT_TRUE(struck || (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS));
        std::ifstream(firstEnded) >> firstCut;
        const bool firstCuredIt = static_cast<CutAt>(firstCut) != CutAt::WORK;

        // The next start. The program that the two were forked from ends first, or its descriptors would
        // pile up; and a kill may have cut short their rewrite of machine.ini.
        machine.EndProgram();
        machine.Restart();
        const Bytes file = machine.Get(PATH);
        EXPECT_TRUE(file == ORIGINAL || file == INFECTED);
        EXPECT_TRUE(machine.Get(NEIGHBOUR) == NEIGHBOUR_BYTES);
        // The first had ended its cure, or the second lived to cure it or to find it cured.
        if (firstCuredIt || !struck) {
          EXPECT_TRUE(file == ORIGINAL);
        }
        return struck && !(endsBoth && static_cast<CutAt>(firstCut) != CutAt::NONE);
      });
      return static_cast<CutAt>(firstCut) != CutAt::NONE;
    });
  }
}

TEST_F(TwoProgramsOnOneFolderFile, AChangeWaitsForAnotherProgramsAndFindsWhatThatLeftPutBack) {
  Dos& dos = machine.TheDos();
  ASSERT_TRUE(dos.Status(PATH));  // the drive is in use, and its undo records have been looked at
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    machine.Restart();
    Dos& own = machine.TheDos();
    own.BeginChange(PATH);
    const bool written = DosFile(own, PATH, FileAccess::READ_WRITE).WriteAt(0, Bytes(100, 0xCC));
    if (write(ready[1], &written, 1) != 1) _exit(EXIT_FAILURE);
    pause();
    _exit(EXIT_FAILURE);
  }
  bool written = false;
  ASSERT_EQ(read(ready[0], &written, 1), 1);
  ASSERT_TRUE(written);

  std::future<void> begun = std::async(std::launch::async, [&] { dos.BeginChange(PATH); });
  EXPECT_EQ(begun.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  kill(other, SIGKILL);
  EXPECT_EQ(waitpid(other, nullptr, 0), other);
  begun.get();
  EXPECT_EQ(ReadWholeFile(dos, PATH), std::string(ByteView(INFECTED).AsText()));
  EXPECT_THAT(dos.TakeUnfinishedChanges(), ElementsAre(UnfinishedChange{.path = PATH}));
  EXPECT_TRUE(dos.EndChange(ChangeEnd::KEEP));
  close(ready[0]);
  close(ready[1]);
}

// While it waited, the name came to lead to another file, as when a delete or a rename is put back: the
// change holds that one too before it goes on.
TEST_F(TwoProgramsOnOneFolderFile, AChangeHoldsTheFileThatTheNameLeadsToOnceItsWaitIsOver) {
  Dos& dos = machine.TheDos();
  ASSERT_TRUE(dos.Status(PATH));
  const std::filesystem::path host = machine.HostPath(PATH);
  const int first = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(first, LOCK_EX), 0);

  std::future<void> begun = std::async(std::launch::async, [&] { dos.BeginChange(PATH); });
  EXPECT_EQ(begun.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  const std::filesystem::path other = host.string() + ".new";
  std::ofstream(other, std::ios::binary) << ByteView(ORIGINAL).AsText();
  std::filesystem::rename(other, host);
  const int second = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(second, LOCK_EX), 0);
  close(first);
  EXPECT_EQ(begun.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  close(second);
  begun.get();
  EXPECT_TRUE(dos.EndChange(ChangeEnd::KEEP));
}

// A program's open waits for the monitor's scan, and that program may hold the file for its change: a Dos
// that may not wait for such a hold makes no change to the file.
TEST_F(TwoProgramsOnOneFolderFile, AChangeThatMayNotWaitForAnotherProgramsHoldChangesNothing) {
  Dos& dos = machine.TheDos();
  dos.SetWaitsForOtherChanges(false);
  const int held = open(machine.HostPath(PATH).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::future<void> begun = std::async(std::launch::async, [&] { dos.BeginChange(PATH); });
  const bool waited = begun.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  close(held);
  begun.get();
  EXPECT_FALSE(waited);
  EXPECT_FALSE(DosFile(dos, PATH, FileAccess::READ_WRITE).WriteAt(0, Bytes(100, 0xCC)));
  dos.EndChange(ChangeEnd::KEEP);
  EXPECT_EQ(ReadWholeFile(dos, PATH), std::string(ByteView(INFECTED).AsText()));
}

}  // namespace
}  // namespace kavalon
