#include <thread>

#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The kernel keeps the pages, the status and the name of a file that has not changed for a while. Whatever
// changes it beneath the mount, or changes what a link leads to, must show on the next open.
class Caching : public OstrelTest {
 protected:
  // Read twice, so that the second open is one for which the kernel may keep what the first one read.
  std::optional<Bytes> ReadTwice(const fs::path& path) {
    std::this_thread::sleep_for(SETTLING);
    std::optional<Bytes> first = OpenAndRead(path);
    EXPECT_EQ(OpenAndRead(path), first) << path;
    return first;
  }

  // Longer than a step of the clock of a folder that keeps fractions of a second.
  static constexpr std::chrono::milliseconds SETTLING = 50ms;
  // Another program of exactly the infected one's length, so that no change of length can give it away.
  const Bytes other = SampleProgram(ProgramKind::EXE, infected.size(), 2);
  const fs::path outside = machine.Folder() / "outside";
};

TEST_F(Caching, AChangeBeneathTheMountShowsOnTheNextOpen) {
  machine.Put("C:\\GAME.EXE", clean);
  Start(SILENT_CURE);
  ASSERT_EQ(ReadTwice(driveC / "GAME.EXE"), clean);
  for (const Bytes& next : {other, SampleProgram(ProgramKind::EXE, 3000, 3), clean, infected}) {
    PutUnseen(machine, "C:\\GAME.EXE", next);
    const Bytes& served = next == infected ? clean : next;
    EXPECT_EQ(OpenAndRead(driveC / "GAME.EXE"), served) << next.size();
    EXPECT_EQ(ReadTwice(driveC / "GAME.EXE"), served) << next.size();
  }
}

TEST_F(Caching, WhatALinkLedToIsNotKeptOnceItLeadsElsewhere) {
  WriteHostFile(outside / "gameE/SNAKE.EXE", infected);
  WriteHostFile(outside / "gameF/SNAKE.EXE", other);
  WriteHostFile(outside / "gameG/SNAKE.EXE", other);
  WriteHostFile(outside / "gameG_new/SNAKE.EXE", infected);
  fs::create_directory_symlink(outside / "gameG", driveC / "LG");
  fs::create_directory_symlink(outside / "gameF", outside / "current");
  fs::create_directory_symlink(outside / "current", driveC / "LF");
  fs::create_symlink(outside / "gameF/SNAKE.EXE", driveC / "SNAKE.EXE");
  Start(SILENT_DENY);
  for (const char* path : {"LF/SNAKE.EXE", "LG/SNAKE.EXE", "SNAKE.EXE"})
    ASSERT_EQ(ReadTwice(driveC / path), other) << path;

  // A change in place that keeps the length and the time of the last write, which only the time of the
  // last change of the file's status shows.
  const Bytes third = SampleProgram(ProgramKind::EXE, infected.size(), 4);
  const fs::file_time_type written = fs::last_write_time(outside / "gameF/SNAKE.EXE");
  WriteHostFile(outside / "gameF/SNAKE.EXE", third);
  fs::last_write_time(outside / "gameF/SNAKE.EXE", written);
  EXPECT_EQ(ReadTwice(driveC / "SNAKE.EXE"), third);

  // The outside link re-pointed, the outside folder replaced, and the file that the last link leads to
  // changed in place.
  EXPECT_EQ(Shell(outside, "ln -sfn gameE current && mv gameG gameG_old && mv gameG_new gameG"), "");
  WriteHostFile(outside / "gameF/SNAKE.EXE", infected);
  for (const char* path : {"LF/SNAKE.EXE", "LG/SNAKE.EXE", "SNAKE.EXE"}) {
    EXPECT_FALSE(OpenAndRead(driveC / path)) << path;
  }
}

}  // namespace
}  // namespace kavalon
