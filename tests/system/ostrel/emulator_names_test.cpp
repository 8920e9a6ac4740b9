#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::Each;
using testing::Field;
using testing::SizeIs;

// Host names that a DOS emulator shows as SNAKE~1.COM or SNAKE~1.EXE, and runs. The drive's own short name
// already tells the first four for programs; only the emulator's, which drops trailing dots, tells the last.
constexpr const char* EMULATOR_PROGRAMS[] = {"SNAKE.COMX", "SNAKE.COM ", "SNAKE.EXE~", "SNAKE.EXEC",
                                             "SNAKE.COM."};

class EmulatorNames : public OstrelTest {
 protected:
  void PutPrograms() {
    for (const char* way : {"read", "run"}) {
      for (const char* name : EMULATOR_PROGRAMS) {
        WriteHostFile(driveC / way / name, infected);
        fs::permissions(driveC / way / name, fs::perms::owner_all);
      }
    }
  }
};

// The error with which the kernel refused to run it: a refusal of its open is EACCES.
int ErrorOfRunning(const fs::path& program) {
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(errno);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(EmulatorNames, AreRefusedToReadersAndToTheKernelThatWouldRunThem) {
  PutPrograms();
  Start(SILENT_DENY);
  for (const char* name : EMULATOR_PROGRAMS) {
    EXPECT_FALSE(OpenAndRead(driveC / "read" / name)) << name;
    EXPECT_EQ(ErrorOfRunning(driveC / "run" / name), EACCES) << name;
  }
  EXPECT_THAT(monitor->TakeEvents(), SizeIs(2 * std::size(EMULATOR_PROGRAMS)));
}

TEST_F(EmulatorNames, AreCuredWhenReadOrRun) {
  PutPrograms();
  Start(SILENT_CURE);
  for (const char* name : EMULATOR_PROGRAMS) {
    EXPECT_EQ(OpenAndRead(driveC / "read" / name), clean) << name;
    // Cured, it is still no program of this host's.
    EXPECT_EQ(ErrorOfRunning(driveC / "run" / name), ENOEXEC) << name;
  }
  const std::vector<MonitorEventRecord> events = monitor->TakeEvents();
  EXPECT_THAT(events, SizeIs(2 * std::size(EMULATOR_PROGRAMS)));
  EXPECT_THAT(events, Each(Field(&MonitorEventRecord::status, EVENT_FILE_VACCINATED)));
  for (const char* name : EMULATOR_PROGRAMS) EXPECT_EQ(OpenAndRead(driveC / "run" / name), clean) << name;
}

}  // namespace
}  // namespace kavalon
