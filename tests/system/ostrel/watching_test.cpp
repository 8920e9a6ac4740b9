/*
 * Lays infected and clean files on the drives of a temporary machine, starts the monitor over them
 * and uses them through host paths. The options given to Start decide what a specimen meets: a
 * refused open, which OpenAndRead gives as an empty result, or a cure, which shows as clean bytes.
 * What the monitor did is read back from its events, log or error output, and machine.Get tells
 * what the file itself now holds.
 */
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "tests/system/ostrel/ostrel_fixture.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

using Watching = OstrelTest;

auto IsEvent(const std::string& name, MonitorEventStatus status) {
  return AllOf(Field(&MonitorEventRecord::name, name), Field(&MonitorEventRecord::status, status));
}

TEST_F(Watching, UnderDenyAccessASpecimenCannotBeReadAndIsRecorded) {
  machine.Put("C:\\Old Games\\Chess.exe", infected);
  Start(SILENT_DENY);
  EXPECT_EQ(Shell(driveC, "cat 'Old Games/Chess.exe'"), "cat: 'Old Games/Chess.exe': Permission denied\n");
  EXPECT_EQ(machine.Get("C:\\Old Games\\Chess.exe"), infected);
  EXPECT_THAT(monitor->TakeEvents(), ElementsAre(IsEvent("C:\\OLD GAMES\\CHESS.EXE", EVENT_ACCESS_DENIED)));
  // Only the end of the log is compared, so what stands before this entry does not matter. The
  // literals break off after \xFF because a hex escape swallows the hex digits behind it, and the
  // C of the path would be one.
  EXPECT_THAT(Shell(driveC, "cat KAVALON/Ostrel.LOG"),
              testing::EndsWith("\xFF\r\nFileName      :\xFF\xFF\xFF\xFF"
                                "C:\\OLD GAMES\\CHESS.EXE\r\nVirusName     :\xFF\xFF\xFF\xFF"
                                "Test.Append\r\nStatus        :    Access denied. "));
}

TEST_F(Watching, NoNameLetsASpecimenThrough) {
  WriteHostFile(driveC / "twin.exe", infected);
  WriteHostFile(driveC / "TWIN.EXE", clean);
  WriteHostFile(driveC / "☃" / "what?\\.exe", infected);
  WriteHostFile(driveC / "dir" / "data.bin", infected);
  machine.AddImageDrive('A', DiskFormat::DISKETTE_360).Put("GAME.EXE", infected);
  Start(SILENT_DENY);
  // With the monitor running, data.bin gets a second name that ends in .com, its folder is
  // renamed, and soft.txt links to the new name. The same infected bytes can now be reached as a
  // program, as data and through a link.
  EXPECT_EQ(Shell(driveC, "ln dir/data.bin dir/link.com; mv dir moved; ln -s moved/link.com soft.txt"), "");
  // A program is a program by any of its names, also when another name is the one that was used last.
  const Descriptor place(open((driveC / "moved/link.com").c_str(), O_PATH | O_CLOEXEC));
  // O_PATH takes hold of link.com without opening its contents. Looking up data.bin afterwards
  // makes that the name used last, and the open through /proc/self/fd must still be refused.
  ASSERT_TRUE(fs::exists(driveC / "moved/data.bin"));
  EXPECT_FALSE(OpenAndRead("/proc/self/fd/" + std::to_string(place.Get())));
  for (const char* path : {"twin.exe", "☃/what?\\.exe", "moved/link.com", "moved/data.bin", "soft.txt",
                           "../mnt/A/game.exe.", "../mnt/A/GAME.EXE "}) {
    EXPECT_FALSE(OpenAndRead(driveC / path)) << path;
  }
  EXPECT_EQ(OpenAndRead(driveC / "TWIN.EXE"), clean);
}

TEST_F(Watching, AnotherProgramsUseOfAHardLinkDoesNotHideTheMonitoredName) {
  machine.Put("C:\\GAME.EXE", infected);
  fs::create_hard_link(driveC / "GAME.EXE", driveC / "GAME.BAK");
  Start(SILENT_DENY);
  std::atomic<bool> done = false;
  // Keeps looking up GAME.BAK, the other name of the same file, while GAME.EXE is opened 200
  // times. One open judged by the .BAK name could let the specimen through and raise the count
  // above 0.
  std::thread other([&] {
    while (!done) EXPECT_TRUE(fs::exists(driveC / "GAME.BAK"));
  });
  int letThrough = 0;
  for (int attempt = 0; attempt < 200; ++attempt) letThrough += OpenAndRead(driveC / "GAME.EXE").has_value();
  done = true;
  other.join();
  EXPECT_EQ(letThrough, 0);
}

TEST_F(Watching, WhatIsAppendedFollowsTheCuredBytes) {
  machine.AddImageDrive('A', DiskFormat::DISKETTE_360).Put("GAME.EXE", infected);
  machine.Put("C:\\GAME.EXE", infected);
  Start(SILENT_CURE);
  // Opening for >> already cures each file, so the place that the shell writes at must be the end
  // of the clean bytes and not that of the specimen.
  EXPECT_EQ(Shell(machine.Folder(), "printf end >> c/GAME.EXE; printf end >> mnt/A/GAME.EXE"), "");
  for (const char* path : {"C:\\GAME.EXE", "A:\\GAME.EXE"}) {
    EXPECT_TRUE(machine.GetText(path) == std::string(ByteView(clean).AsText()) + "end") << path;
  }
}

TEST_F(Watching, ACureShowsOnThatVeryOpenThoughTheKernelHadTheOldPages) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  image.Put("GAME.EXE", infected);
  machine.Put("C:\\GAME.EXE", infected);
  Start(SILENT_CURE);
  for (const fs::path& path : {driveC / "GAME.EXE", machine.Folder() / "mnt/A/GAME.EXE"}) {
    // Reading the specimen while the monitor is suspended leaves its bytes in the kernel's page
    // cache, and earlier stays open past the resume. The next open has to cure the file and show
    // none of those old pages.
    monitor->Device().IoControl(IOCTL_MONITOR_SUSPEND, {}, 0);
    const Descriptor earlier(open(path.c_str(), O_RDONLY));
    EXPECT_EQ(OpenAndRead(path), infected);
    monitor->Device().IoControl(IOCTL_MONITOR_RESUME, {}, 0);

    const Descriptor file(open(path.c_str(), O_RDONLY));
    void* const pages = mmap(nullptr, clean.size(), PROT_READ, MAP_PRIVATE, file.Get(), 0);
    ASSERT_NE(pages, MAP_FAILED);
    EXPECT_TRUE(ByteView(static_cast<uint8_t*>(pages), clean.size()) == clean) << path;
    munmap(pages, clean.size());
    EXPECT_EQ(lseek(file.Get(), 0, SEEK_END), static_cast<off_t>(clean.size())) << path;
  }
  PutUnseen(machine, "C:\\GAME.EXE", infected);
  EXPECT_EQ(Shell(driveC, "cat GAME.EXE"), ByteView(clean).AsText());
  EXPECT_EQ(image.Faults(), "");
}

// A program kept open while the monitor was suspended stays readable by that open after another file takes
// its name; but an open made afresh of it was meant for the name, and must not reach it past the monitor.
TEST_F(Watching, AProgramThatLostItsNameIsNotOpenedAgainUnseen) {
  machine.AddImageDrive('A', DiskFormat::DISKETTE_360).Put("GAME.EXE", infected);
  machine.Put("C:\\GAME.EXE", infected);
  Start(SILENT_DENY);
  for (const fs::path& folder : {driveC, machine.Folder() / "mnt/A"}) {
    monitor->Device().IoControl(IOCTL_MONITOR_SUSPEND, {}, 0);
    const Descriptor kept(open((folder / "GAME.EXE").c_str(), O_RDONLY | O_CLOEXEC));
    monitor->Device().IoControl(IOCTL_MONITOR_RESUME, {}, 0);
    WriteHostFile(folder / "NEW.TMP", clean);
    fs::rename(folder / "NEW.TMP", folder / "GAME.EXE");

    // Opening the /proc/self/fd path makes a fresh open, which is refused. ReadFully below uses
    // the descriptor that is already open, and that one still gives the infected bytes.
    EXPECT_FALSE(OpenAndRead("/proc/self/fd/" + std::to_string(kept.Get()))) << folder;
    Bytes bytes(UINT16_MAX);
    // A negative result would turn into a huge size in resize. Cut off at 0 it gives an empty
    // buffer, and the comparison below fails instead.
    bytes.resize(std::max<int64_t>(ReadFully(kept, 0, bytes), 0));
    EXPECT_EQ(bytes, infected) << folder;
    EXPECT_EQ(OpenAndRead(folder / "GAME.EXE"), clean) << folder;
  }
}

TEST_F(Watching, ASpecimenCopiedInIsCuredAfterItsClose) {
  const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
  WriteHostFile(machine.Folder() / "new.exe", infected);
  machine.Put("C:\\OLD.EXE", clean);
  Start(SILENT_CURE);
  const std::pair<std::string, std::string> targets[] = {
      {"c/NEW.EXE", "C:\\NEW.EXE"}, {"c/OLD.EXE", "C:\\OLD.EXE"}, {"mnt/D/New game.exe", "D:\\NEW GAME.EXE"}};
  for (const auto& [hostPath, dosPath] : targets) {
    EXPECT_EQ(Shell(machine.Folder(), "cp new.exe '" + hostPath + "'"), "");
    std::vector<MonitorEventRecord> events;
    // The scan follows the close, so cp may have returned before it is done. The call that finds
    // events also stores them, as they are not asked for a second time.
    ASSERT_TRUE(WaitUntil([&] { return !(events = monitor->TakeEvents()).empty(); }));
    EXPECT_THAT(events, ElementsAre(IsEvent(dosPath, EVENT_FILE_VACCINATED)));
    EXPECT_EQ(machine.Get(dosPath), clean);
  }
  EXPECT_EQ(image.Faults(), "");
}

// Another program may rename a file onto the name of one that is being written. What is scanned at the close
// is still the file that was written, and a cure never reaches the file that has taken its name.
class AWrittenFile : public OstrelTest, public testing::WithParamInterface<SilentOperation> {};

TEST_P(AWrittenFile, IsScannedAtItsCloseThoughAnotherHasTakenItsName) {
  machine.Put("C:\\OTHER.COM", clean);
  Start(GetParam().options);
  {
    const Descriptor writer(open((driveC / "NEW.COM").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(writer);
    ASSERT_EQ(write(writer.Get(), infected.data(), infected.size()), static_cast<ssize_t>(infected.size()));
    fs::rename(driveC / "NEW.COM", driveC / "MOVED.COM");
    fs::rename(driveC / "OTHER.COM", driveC / "NEW.COM");
  }
  std::vector<MonitorEventRecord> events;
  ASSERT_TRUE(WaitUntil([&] { return !(events = monitor->TakeEvents()).empty(); }));
  // The event names NEW.COM, under which the file was opened for writing. A cure reports that it
  // was unable, since both files have to stay as they were.
  const bool cures = GetParam().options.cure;
  EXPECT_THAT(events,
              ElementsAre(IsEvent("C:\\NEW.COM", cures ? EVENT_UNABLE_TO_VACCINATE : EVENT_ACCESS_DENIED)));
  EXPECT_EQ(machine.Get("C:\\NEW.COM"), clean);
  EXPECT_EQ(machine.Get("C:\\MOVED.COM"), infected);
  // This open comes last because it scans the file anew under its present name, and with a cure it
  // changes the bytes that were just compared.
  EXPECT_EQ(OpenAndRead(driveC / "MOVED.COM"), cures ? std::optional(clean) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Ostrel, AWrittenFile, testing::ValuesIn(SILENT_OPERATIONS),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Watching, ASpecimenDisketteIsCuredOnFirstAccess) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  image.Put("NOTE.TXT", AsBytes("kept"));
  Bytes bytes = ReadHostFile(image.Path());
  const Sector bootSector = ByteView(bytes).Array<SECTOR_SIZE>(0);
  InfectDiskette(bytes);
  WriteHostFile(image.Path(), bytes);
  Start(SILENT_CURE);
  EXPECT_EQ(Shell(machine.Folder(), "cat mnt/A/NOTE.TXT"), "kept");
  EXPECT_TRUE(ByteView(ReadHostFile(image.Path())).Matches(0, bootSector));
  EXPECT_THAT(monitor->TakeEvents(), ElementsAre(IsEvent("A:", EVENT_BOOT_VACCINATED)));
}

TEST_F(Watching, WithoutATerminalTheAlertIsPrintedAndAccessDenied) {
  machine.Put("C:\\GAME.EXE", infected);
  Start({});
  EXPECT_FALSE(OpenAndRead(driveC / "GAME.EXE"));
  EXPECT_THAT(monitor->Process().Errors(), HasSubstr("C:\\GAME.EXE Infected by Test.Append Virus."));
}

TEST_F(Watching, DrivesMayNestAndHoldTheMachineItself) {
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_360);
  image.Put("DISK.EXE", infected);
  machine.Put("C:\\INNER\\DEEP.EXE", infected);
  WriteHostFile(machine.Folder() / "TOP.EXE", infected);
  // D: lies inside C:, while E: and F: are both the folder that holds the whole machine. DEEP.EXE
  // is therefore on C:, D:, E: and F: at once, and is reported by its path on D:, the innermost.
  machine.MapDrive('D', driveC / "INNER");
  machine.MapDrive('E', machine.Folder());
  machine.MapDrive('F', machine.Folder());
  Start(SILENT_CURE);
  EXPECT_EQ(OpenAndRead(driveC / "INNER/DEEP.EXE"), clean);
  EXPECT_THAT(monitor->TakeEvents(), ElementsAre(IsEvent("D:\\DEEP.EXE", EVENT_FILE_VACCINATED)));
  EXPECT_EQ(OpenAndRead(machine.Folder() / "TOP.EXE"), clean);
  if (geteuid() == 0) {
    EXPECT_EQ(OpenAndRead(machine.Folder() / "mnt/A/DISK.EXE"), clean);
  } else {
    EXPECT_THAT(monitor->Process().Errors(), HasSubstr("Drive A: is not shown"));
  }
  EXPECT_THAT(RunCommand(MonitorCommand(machine)).errors, HasSubstr("already has Ostrel running"));
}

}  // namespace
}  // namespace kavalon
