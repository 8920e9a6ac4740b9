/*
 * Runs the real monitor and works on its drives through the mounts, mostly by shell scripts whose
 * whole output is compared, for drives that are folders and drives that are disk images. Other
 * tests end the monitor, or take its mount away, while files, locks, mappings or looping readers
 * are still in use. A descriptor named `beneath` is opened before Start, because it then leads to
 * the folder or file under the mount; the same path opened after Start leads through the monitor.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <future>
#include <thread>

#include "platform/dos/files.h"
#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;

using Mounts = OstrelTest;

// The shell stops at the first failing command, so the steps that must fail stand in one chain of
// ||, where each prints its error and `refused` comes last. There the outer flock holds the lock
// that the inner one is denied. The times are set to one fixed moment and the listing is sorted,
// so that neither the clock nor the order of a folder's entries can make two runs differ. For
// folders the listing leaves out size and time.
constexpr char EVERYDAY_WORK[] = R"(
  umask 002
  mkdir -p 'a b/deep' empty many
  echo one > 'a b/deep/File.exe'; echo two >> 'a b/deep/File.exe'; echo other > 'a b/deep/file.EXE'
  ln 'a b/deep/File.exe' hard.com; ln -s 'a b/deep' soft; mkfifo pipe; cat soft/File.exe
  (cd 'a b/deep'; mv ../../'a b' ../../moved; cat File.exe; echo here > new.doc)
  chmod 440 hard.com; setfattr -n user.DOSATTRIB -v 0x22 moved/deep/new.doc
  setfattr -n user.gone -v 1 moved; setfattr -x user.gone moved; getfattr -d moved moved/deep/new.doc
  exec 3< moved/deep/new.doc; rm moved/deep/new.doc; stat -Lc '%h %s' /dev/fd/3; cat <&3
  echo old > target.exe; exec 4< target.exe; echo new > source; mv source target.exe; cat - target.exe <&4
  truncate -s 3 target.exe; fallocate -l 5000 room; sync room .
  cp /bin/echo run.exe; ./run.exe running; cp -a moved copy
  rmdir moved || mkdir empty || cat absent || (set -C; : > room) || flock room flock -n room true || echo refused
  flock -o room sh -c 'flock room echo waited &' | cat
  rmdir empty; (cd many; seq 300 | xargs touch; ls | wc -l; rm *)
  find . -exec touch -hd '1996-05-04 03:02:01.5' {} +
  find . ! -type d -printf '%p %M %n %s %l %T@\n' -o -printf '%p %M %n\n' | sort
)";

TEST_F(Mounts, AFolderBehavesAsItDoesWithoutTheMonitor) {
  const TempFolder plain;
  fs::create_directory(plain.Path() / "work");
  fs::create_directory(driveC / "work");
  Start(SILENT_CURE);
  const std::string expected = Shell(plain.Path() / "work", EVERYDAY_WORK);
  // Only the listing at the script's end prints this name with its `./`. Without the check, two
  // runs that broke off at the same early command would compare as equal.
  ASSERT_THAT(expected, HasSubstr("./target.exe"));
  EXPECT_EQ(Shell(driveC / "work", EVERYDAY_WORK), expected);
}

// Another program may move a file beneath the mount, or put another in its place, while a program has it
// open: the program's status, changes of mode and reads are still of its own file.
TEST_F(Mounts, AFileMovedBeneathTheMountWhileOpenIsStillTheOpenFile) {
  machine.Put("C:\\GAME.EXE", clean);
  const Descriptor beneath(open(driveC.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  Start(SILENT_CURE);
  const Descriptor file(open((driveC / "GAME.EXE").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(file);
  // Both changes go past the mount, so the name GAME.EXE now leads to the infected file while the
  // descriptor belongs to MOVED.EXE. An answer looked up by name would be about the wrong file.
  ASSERT_EQ(renameat(beneath.Get(), "GAME.EXE", beneath.Get(), "MOVED.EXE"), 0);
  PutUnseen(machine, "C:\\GAME.EXE", infected);

  struct statx status {};
  // The forced sync has the kernel ask the monitor again instead of answering from attributes that
  // it remembers.
  ASSERT_EQ(statx(file.Get(), "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &status), 0);
  EXPECT_EQ(status.stx_size, clean.size());
  ASSERT_EQ(fchmod(file.Get(), 0444), 0);
  struct stat moved {};
  ASSERT_EQ(fstatat(beneath.Get(), "MOVED.EXE", &moved, 0), 0);
  EXPECT_EQ(moved.st_mode & 0777, 0444);
  // One byte more than the clean file has, so that a longer file would show as well.
  Bytes bytes(clean.size() + 1);
  bytes.resize(std::max<int64_t>(ReadFully(file, 0, bytes), 0));
  EXPECT_EQ(bytes, clean);
}

TEST_F(Mounts, MoreFilesCanBeVisitedThanTheMonitorMayHaveOpen) {
  InstallMonitor(machine, SILENT_CURE);
  Command command = MonitorCommand(machine);
  // prlimit starts the monitor with room for 100 descriptors. The script then makes and reads 300
  // files, so a descriptor kept for each one visited would run out.
  command.arguments.insert(command.arguments.begin(), {"prlimit", "--nofile=100"});
  monitor.emplace(machine, command);
  EXPECT_EQ(Shell(driveC, "for n in $(seq 300); do echo $n > $n.com; done; cat *.com | wc -l"), "300\n");
}

TEST_F(Mounts, AnImageCanBeWorkedOnLikeAFolder) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  machine.AddImageDrive('B', DiskFormat::DISKETTE_360, "readonly");
  Start(SILENT_CURE);
  // The 400000 bytes are more than the whole diskette holds, so the write ends with the disk full
  // and a shortened `big` stays behind. In the C locale touch prints the snowman as its three
  // UTF-8 bytes in octal, while ls writes names to a pipe as they are.
  EXPECT_EQ(Shell(machine.Folder() / "mnt/A", R"(
      mkdir 'My Files' gone; rmdir gone; cd 'My Files'
      echo draft > 'Café menu.txt'; echo one > new; echo two >> new; mv new 'Café menu.txt'; cat Caf*
      echo gone > x; exec 3< x; echo 12345 > LOCKED; truncate -s 2 LOCKED; cat <&3; exec 3<&-
      chmod a-w LOCKED; touch -d '1996-05-04 03:02:02' LOCKED; stat -c '%A %s %y' LOCKED
      head -c 400000 /dev/zero | cat > big || true; touch ☃ ../../B/new || true; ls)"),
            "one\ntwo\ngone\n-r--r--r-- 2 1996-05-04 03:02:02.000000000 +0000\n"
            "cat: write error: No space left on device\n"
            "touch: cannot touch ''$'\\342\\230\\203': Invalid argument\n"
            "touch: cannot touch '../../B/new': Read-only file system\n"
            "Café menu.txt\nLOCKED\nbig\nx\n");
  EXPECT_EQ(Shell(machine.Folder(), "rm -r 'mnt/A/My Files/big'; ls mnt/A"), "My Files\n");
  EXPECT_EQ(image.Faults(), "");
}

TEST_F(Mounts, AFileOfAnImageIsOneFileUnderEveryNameAndStaysOpenThroughARename) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  Start(SILENT_CURE);
  // cp refuses to copy a file onto itself, and then cat prints it: each `kept` shows that another
  // spelling, or the short name, is known as the same file. Had cp taken them for two files,
  // nothing would be printed. Later, `two` is written through descriptor 3 and lands in `old`, the
  // file's new name. While descriptor 5 holds the replaced `log`, one DEL name is counted; once it
  // is closed, the listing has none.
  EXPECT_EQ(Shell(machine.Folder() / "mnt/A", R"(
      mkdir 'My Files'; echo kept > 'My Files/long name.txt'
      for same in 'MY FILES/LONG NAME.TXT' MYFILE~1/LONGNA~1.TXT; do
        cp 'My Files/long name.txt' "$same" 2> /dev/null || cat "$same"
      done
      exec 3> log; echo one >&3; mv log old; echo new > log; echo two >&3; cat old log
      exec 4< old; rm old; cat <&4
      exec 5< log; echo other > NEW; mv NEW LOG; cat <&5; ls | grep -c '^DEL.*\.TMP$'; exec 5<&-; ls)"),
            "kept\nkept\none\ntwo\nnew\none\ntwo\nnew\n1\nMy Files\nlog\n");
  monitor->Stop(SIGTERM);
  EXPECT_EQ(image.Faults(), "");
}

// The monitor works on the image beneath its mount, and a scanner that starts later works on it from above.
TEST_F(Mounts, AnImageInAWatchedFolderStaysSoundBetweenTheMonitorAndAScanner) {
  constexpr int FILES = 60;
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  fs::create_hard_link(image.Path(), driveC / "DISK.IMG");
  // Drive A is now the image under its name in drive C, the same file by a hard link. The scanner,
  // opened after Start, therefore reaches it through the mount of C, while the copying thread
  // writes into it through mnt/A.
  machine.MapDrive('A', driveC / "DISK.IMG");
  Start(SILENT_CURE);
  std::string error;
  const std::unique_ptr<Machine> scanner = Machine::Open({.machineFolder = machine.Folder()}, error);
  const std::unique_ptr<Dos> dos = scanner->NewDos(NameStyle::LONG);

  auto copying = std::async(std::launch::async, [&] {
    for (int file = 0; file < FILES; ++file)
      WriteHostFile(machine.Folder() / "mnt/A" / ("M" + std::to_string(file)), clean);
  });
  for (int file = 0; file < FILES; ++file) {
    EXPECT_TRUE(ReplaceWholeFile(*dos, "A:\\S" + std::to_string(file), ByteView(infected).AsText()));
  }
  copying.get();
  for (int file = 0; file < FILES; ++file) {
    EXPECT_TRUE(machine.Get("A:\\M" + std::to_string(file)) == clean) << file;
    EXPECT_TRUE(machine.Get("A:\\S" + std::to_string(file)) == infected) << file;
  }
  EXPECT_EQ(image.Faults(), "");
}

TEST_F(Mounts, HoweverTheMonitorEndsTheFolderIsUsableAndWhole) {
  machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  // The kill comes second, so the start for SIGINT also shows that a monitor can mount again after
  // one that had no chance to clean up.
  for (const int signal : {SIGTERM, SIGKILL, SIGINT, SIGHUP}) {
    Start(SILENT_DENY);
    EXPECT_THAT(MountsIn(machine), testing::UnorderedElementsAre(driveC, machine.Folder() / "mnt/A"));
    const fs::path path = driveC / (std::to_string(signal) + ".EXE");
    // Held open over the stop, so that the bytes must reach the folder without a close.
    const Descriptor stillOpen(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(WriteFully(stillOpen, 0, clean));

    const CommandResult result = monitor->Stop(signal);
    EXPECT_EQ(result.exitCode, signal == SIGKILL ? 128 + SIGKILL : 0) << result.errors;
    // A kill can come before the monitor has said what it watches.
    if (signal != SIGKILL) {
      EXPECT_THAT(result.output, HasSubstr("C: at " + driveC.string()));
    }
    EXPECT_FALSE(IsVirtualMachineManagerRunning(machine.Folder()));
    EXPECT_EQ(OpenAndRead(path), clean);
  }
}

// A lock that another program holds, beneath the mount, is waited for until the monitor stops. The wait
// then fails with an error of its own, which no kernel turns into a restart that never comes.
TEST_F(Mounts, ALockThatWaitsWhileTheMonitorStopsFailsAsALock) {
  machine.PutText("C:\\ROOM.DAT", "room");
  const Descriptor beneath(open((driveC / "ROOM.DAT").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(beneath.Get(), LOCK_EX), 0);
  Start(SILENT_CURE);
  const Descriptor file(open((driveC / "ROOM.DAT").c_str(), O_RDONLY | O_CLOEXEC));
  // errno belongs to the thread that made the call, so it is fetched there and handed over as the
  // result.
  auto waiting = std::async(std::launch::async, [&] { return flock(file.Get(), LOCK_EX) == 0 ? 0 : errno; });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  monitor->Stop(SIGTERM);
  EXPECT_EQ(waiting.get(), ENOLCK);
}

// Programs that read in a loop, each a program of its own, until they are killed.
std::vector<std::unique_ptr<ChildProcess>> StartLoopingReaders(TempMachine& machine, const Bytes& program) {
  constexpr int READERS = 32;
  std::vector<std::unique_ptr<ChildProcess>> readers;
  for (int reader = 0; reader < READERS; ++reader) {
    const std::string name = "C:\\" + std::to_string(reader) + ".EXE";
    machine.Put(name, program);
    // From outside the drive, which an unmount leaves them.
    readers.push_back(std::make_unique<ChildProcess>(Command{
        .arguments = {"sh", "-c", "while :; do cat \"$0\"; done >/dev/null 2>&1", machine.HostPath(name)},
        .workingDirectory = machine.Folder()}));
  }
  return readers;
}

// None is left waiting for an answer that never comes: each ends when killed.
void ExpectAllKillable(std::vector<std::unique_ptr<ChildProcess>>& readers) {
  constexpr std::chrono::seconds PROMPTLY(5);
  // All are signalled before the first wait, so that they end side by side.
  for (auto& reader : readers) reader->Signal(SIGKILL);
  for (auto& reader : readers) EXPECT_TRUE(WaitUntil([&] { return !reader->IsRunning(); }, PROMPTLY));
}

TEST_F(Mounts, TheMonitorStopsAtOnceUnderManyReaders) {
  constexpr std::chrono::seconds AT_ONCE(1);
  Start(SILENT_CURE);
  auto readers = StartLoopingReaders(machine, clean);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto stopping = std::chrono::steady_clock::now();
  const CommandResult result = monitor->Stop(SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, AT_ONCE);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  ExpectAllKillable(readers);
}

// The monitor says once, and nothing else, that the drive is no longer watched, and goes on. The mount goes
// when the last program leaves it, which may come as the monitor takes up a request: a few rounds show that.
TEST_F(Mounts, AnUnmountFromOutsideWhileProgramsReadIsToldOnce) {
  constexpr int ROUNDS = 3;
  for (int round = 0; round < ROUNDS; ++round) {
    Start(SILENT_CURE);
    auto readers = StartLoopingReaders(machine, clean);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // With -z the mount leaves the folder's name at once but lives on while a program has a file
    // of it open. Killing the readers below lets it go.
    ASSERT_EQ(RunCommand({.arguments = {"fusermount3", "-u", "-z", "--", driveC.string()}}).exitCode, 0);
    const std::string told = driveC.string() + " has been unmounted and is no longer watched.\n";
    EXPECT_TRUE(WaitUntil([&] { return monitor->Process().Errors().find(told) != std::string::npos; }));
    ExpectAllKillable(readers);
    const CommandResult result = monitor->Stop(SIGTERM);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, told);
  }
}

// However many threads serve the many readers, they read requests by no more devices than the mount's own and
// one for each thread that may look for the next at once, half the processors: the files that programs open
// need the monitor's other descriptors.
TEST_F(Mounts, ManyReadersTakeFewOfTheMonitorsDescriptors) {
  // Eight processors allow 1 + 4 = 5 devices. One processor, or a count of 0 for unknown, still
  // allows 2.
  const size_t mostDevices = 1 + std::max(1U, std::thread::hardware_concurrency() / 2);
  Start(SILENT_CURE);
  auto readers = StartLoopingReaders(machine, clean);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::optional<size_t> devices = DescriptorsOf(monitor->Process().Id(), "/dev/fuse");
  // Comes before the skip, which returns from the test.
  ExpectAllKillable(readers);
  if (!devices) GTEST_SKIP() << "Only root sees the monitor's descriptors.";
  EXPECT_LE(devices, mostDevices);
}

TEST_F(Mounts, WhatWasWrittenIntoAMappedFileSurvivesTheMonitor) {
  machine.PutText("C:\\MAPPED.DAT", "old text");
  Start(SILENT_CURE);
  const Descriptor file(open((driveC / "MAPPED.DAT").c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
  void* const page = mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
  ASSERT_NE(page, MAP_FAILED);
  std::copy_n("new", 3, static_cast<char*>(page));
  // The page is still mapped and was never synced, so its bytes must be written back as the
  // monitor stops. They belong at offset 0 although the file was opened for appending; at the end
  // they would leave `old text` in front.
  monitor->Stop(SIGTERM);
  EXPECT_EQ(machine.GetText("C:\\MAPPED.DAT"), "new text");
  munmap(page, 8);
}

TEST_F(Mounts, ASecondMonitorEndsWithOneLineAndLeavesTheFirstWatching) {
  machine.Put("C:\\GAME.EXE", infected);
  Start(SILENT_DENY);
  const CommandResult second = RunCommand(MonitorCommand(machine));
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.errors,
            "Ostrel: the machine in " + machine.Folder().string() + " already has Ostrel running\n");

  TempMachine other;
  // A different machine, but the same folder: the claim must hold for the folder and not just for
  // the machine.
  other.MapDrive('D', driveC);
  InstallMonitor(other);
  const CommandResult rival = RunCommand(MonitorCommand(other));
  EXPECT_EQ(rival.exitCode, 1);
  EXPECT_THAT(rival.errors, HasSubstr("the monitor of another machine is watching it"));
  EXPECT_THAT(MountsIn(other), IsEmpty());

  EXPECT_FALSE(OpenAndRead(driveC / "GAME.EXE"));
  EXPECT_FALSE(monitor->IsSuspended());
}

TEST(WithoutFuse, TheMonitorEndsWithOneLine) {
  TempMachine machine;
  InstallMonitor(machine);
  Command command = MonitorCommand(machine);
  if (IsFuseAvailable()) {
    const std::vector<std::string> hideDevices = {
        "unshare", "-rm", "sh", "-c", "mount -t tmpfs none /dev && exec \"$@\"", "-"};
    // A trial without a command: exec with no arguments does nothing, so the exit code tells only
    // whether /dev can be covered here. The dash fills $0, and the monitor's command then arrives
    // whole in $@.
    if (RunCommand({.arguments = hideDevices}).exitCode != 0)
      GTEST_SKIP() << "/dev/fuse cannot be hidden here.";
    command.arguments.insert(command.arguments.begin(), hideDevices.begin(), hideDevices.end());
  }
  const CommandResult result = RunCommand(command);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.errors,
              testing::MatchesRegex("Ostrel: cannot watch [^\n]*: FUSE is not available [^\n]*\n"));
}

}  // namespace
}  // namespace kavalon
