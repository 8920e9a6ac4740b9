#include <sys/sysmacros.h>

#include <future>
#include <optional>
#include <thread>

#include "tests/support/console/tmux_terminal.h"
#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

class OnATerminal : public OstrelTest {
 protected:
  // tmux outlives the test. So an alarm ends the monitor, and with it the mount, should a test that has gone
  // wrong leave an alert unanswered.
  void StartInTerminal(const MonitorOptions& options = {}) {
    InstallMonitor(machine, options);
    const Command command = MonitorCommand(machine);
    terminal.emplace(
        TerminalLaunch{{"perl", "-e", "alarm 150; exec {$ARGV[0]} @ARGV", driveC / "KAVALON/Ostrel.VxD"},
                       command.environment,
                       command.workingDirectory});
    terminal->WaitFor("Ostrel is watching C:");
  }
  void TearDown() override {
    terminal.reset();
    EXPECT_TRUE(WaitUntil([&] { return MountsIn(machine).empty(); }));
  }

  std::future<std::optional<Bytes>> BeginReading(const std::string& name) {
    return std::async(std::launch::async, OpenAndRead, driveC / name);
  }
  size_t MonitorThreads() {
    const std::filesystem::directory_iterator threads("/proc/" + std::to_string(terminal->ProcessId()) +
                                                      "/task");
    return std::distance(begin(threads), end(threads));
  }

  std::optional<TmuxTerminal> terminal;
};

TEST_F(OnATerminal, EachButtonDoesWhatItSays) {
  StartInTerminal();
  const std::tuple<std::string, std::optional<Bytes>, Bytes> cases[] = {
      {"C", clean, clean}, {"D", std::nullopt, infected}, {"I", infected, infected}};
  for (const auto& [key, read, left] : cases) {
    PutUnseen(machine, key + ".EXE", infected);
    auto reading = BeginReading(key + ".EXE");
    terminal->WaitFor("C:\\" + key + ".EXE");
    terminal->WaitFor("Clean       Deny Access      Ignore");
    terminal->Press({"Enter", key});
    EXPECT_EQ(reading.get(), read) << key;
    EXPECT_EQ(machine.Get(key + ".EXE"), left) << key;
    terminal->WaitFor("Ostrel is watching C:");
  }
  terminal->Press({"C-z", "C-c"});
  EXPECT_EQ(terminal->WaitForExit(), 0);
  EXPECT_TRUE(terminal->IsRestored());
}

TEST_F(OnATerminal, OtherFilesCanBeUsedWhileFiftyOpensAndClosesWaitBehindAnAlert) {
  constexpr size_t WAITERS = 50;
  machine.Put("VIRUS.EXE", infected);
  machine.Put("CLEAN.EXE", clean);
  machine.Put("OTHER.DAT", clean);
  StartInTerminal();
  auto first = BeginReading("VIRUS.EXE");
  terminal->WaitFor("Infected by Test.Append Virus.");

  std::vector<std::future<std::optional<Bytes>>> queued;
  for (size_t waiter = 0; waiter < WAITERS; ++waiter) {
    queued.push_back(BeginReading("CLEAN.EXE"));
    WriteHostFile(driveC / (std::to_string(waiter) + ".COM"), clean);
  }
  EXPECT_TRUE(WaitUntil([&] { return MonitorThreads() > 2 * WAITERS; }));
  EXPECT_EQ(OpenAndRead(driveC / "OTHER.DAT"), clean);
  EXPECT_TRUE(WaitForMonitor(machine)->IoControl(IOCTL_MONITOR_RELOAD_INI, {}, 0));
  EXPECT_EQ(queued.front().wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  terminal->Press({"d"});
  EXPECT_FALSE(first.get());
  for (auto& reading : queued) EXPECT_EQ(reading.get(), clean);
}

TEST_F(OnATerminal, ANoticeHoldsNoOpenWhileItWaitsForItsKey) {
  machine.Put("CLEAN.EXE", clean);
  StartInTerminal(SILENT_CURE);
  PutUnseen(machine, "NOCURE.EXE", IncurableSpecimen(clean));
  EXPECT_FALSE(OpenAndRead(driveC / "NOCURE.EXE"));
  EXPECT_TRUE(terminal->WaitFor("Vaccine not available for this virus."));
  EXPECT_EQ(OpenAndRead(driveC / "CLEAN.EXE"), clean);
  PutUnseen(machine, "VIRUS.EXE", infected);
  EXPECT_EQ(OpenAndRead(driveC / "VIRUS.EXE"), clean);
  EXPECT_TRUE(terminal->WaitFor("Vaccine not available for this virus."));
  terminal->Press({"x"});
  EXPECT_TRUE(terminal->WaitUntilGone("Vaccine not available"));
}

// Not even SIGKILL ends a program until its open is answered. One that catches a signal waits on.
TEST_F(OnATerminal, AProgramThatWaitsForAnAlertCanBeKilled) {
  constexpr std::chrono::seconds PROMPTLY(5);
  machine.Put("VIRUS.EXE", infected);
  machine.Put("CLEAN.EXE", clean);
  StartInTerminal();
  ChildProcess asking({.arguments = {"cat", (driveC / "VIRUS.EXE").string()}});
  EXPECT_TRUE(terminal->WaitFor("Clean       Deny Access      Ignore"));
  ChildProcess waiting(
      {.arguments = {"perl", "-e", "$SIG{USR1} = sub {}; open(F, '<', $ARGV[0]) or exit 1; print <F>",
                     (driveC / "CLEAN.EXE").string()}});
  for (int signal : {0, SIGUSR1}) {
    if (signal != 0) waiting.Signal(signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(waiting.IsRunning()) << "Scans wait while a question is on the screen";
  }

  const std::pair<ChildProcess*, int> ends[] = {{&waiting, SIGTERM}, {&asking, SIGKILL}};
  for (const auto& [process, signal] : ends) {
    process->Signal(signal);
    ChildProcess& ending = *process;
    EXPECT_TRUE(WaitUntil([&] { return !ending.IsRunning(); }, PROMPTLY)) << signal;
  }
  EXPECT_TRUE(terminal->WaitUntilGone("Deny Access"));
  EXPECT_EQ(machine.Get("VIRUS.EXE"), infected);

  auto reading = BeginReading("VIRUS.EXE");
  EXPECT_TRUE(terminal->WaitFor("Clean       Deny Access      Ignore"));
  terminal->Press({"c"});
  EXPECT_EQ(reading.get(), clean);
  EXPECT_EQ(OpenAndRead(driveC / "CLEAN.EXE"), clean);
}

// A program may be killed at any moment of its open: before the monitor has read the request, while it takes
// it up, or while it waits behind the alert. Each kill ends the program.
TEST_F(OnATerminal, ProgramsKilledAsTheirOpensBeginEndWhileAnAlertWaits) {
  constexpr int PROGRAMS = 150;
  constexpr std::chrono::seconds PROMPTLY(5);
  machine.Put("VIRUS.EXE", infected);
  machine.Put("CLEAN.EXE", clean);
  StartInTerminal();
  auto first = BeginReading("VIRUS.EXE");
  EXPECT_TRUE(terminal->WaitFor("Clean       Deny Access      Ignore"));

  std::vector<std::unique_ptr<ChildProcess>> programs;
  for (int program = 0; program < PROGRAMS; ++program) {
    programs.push_back(
        std::make_unique<ChildProcess>(Command{.arguments = {"cat", (driveC / "CLEAN.EXE").string()}}));
    std::this_thread::sleep_for(std::chrono::microseconds(20 * (program % 100)));
    programs.back()->Signal(SIGKILL);
  }
  for (auto& program : programs) EXPECT_TRUE(WaitUntil([&] { return !program->IsRunning(); }, PROMPTLY));
  terminal->Press({"d"});
  EXPECT_FALSE(first.get());
  EXPECT_EQ(OpenAndRead(driveC / "CLEAN.EXE"), clean);
}

// Cuts the mount off from the kernel, as its control file system can. That is mounted for the while in a
// mount namespace of its own. Says why not where this process may not.
std::string CutOff(const fs::path& mount) {
  struct stat status {};
  if (stat(mount.c_str(), &status) != 0) return "no mount";
  const std::string controls = "/sys/fs/fuse/connections";
  return RunCommand({.arguments = {"unshare", "--mount", "sh", "-ec",
                                   "exec 2>&1; mount -t fusectl fusectl " + controls + "; echo 1 >" +
                                       controls + "/" + std::to_string(minor(status.st_dev)) + "/abort"}})
      .output;
}

// The kernel closes only a file that it was told is open. An open whose answer finds the kernel gone is
// never closed by it, and the monitor must not keep that file open for ever.
TEST_F(OnATerminal, AFileWhoseOpenCannotBeAnsweredIsNotKeptOpen) {
  machine.Put("VIRUS.EXE", infected);
  StartInTerminal();
  ChildProcess asking({.arguments = {"cat", (driveC / "VIRUS.EXE").string()}});
  EXPECT_TRUE(terminal->WaitFor("Clean       Deny Access      Ignore"));
  const std::optional<size_t> held = DescriptorsOf(terminal->ProcessId(), driveC / "VIRUS.EXE");
  const std::string why = held ? CutOff(driveC) : "only root sees the monitor's descriptors";
  if (!why.empty()) {
    terminal->Press({"d"});
    GTEST_SKIP() << "The mount cannot be cut off and looked at here: " << why;
  }
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(WaitUntil([&] { return !asking.IsRunning(); }));
  terminal->Press({"i"});
  EXPECT_TRUE(terminal->WaitUntilGone("Deny Access"));
  EXPECT_TRUE(WaitUntil([&] { return DescriptorsOf(terminal->ProcessId(), driveC / "VIRUS.EXE") == 0; }));
}

TEST_F(OnATerminal, AnAnswerAboutAFileBehindALinkIsAboutThatFile) {
  const fs::path outside = machine.Folder() / "outside";
  WriteHostFile(outside / "EVIL.COM", infected);
  WriteHostFile(outside / "deep/DEEP.EXE", infected);
  fs::create_symlink(outside / "EVIL.COM", driveC / "LINK.COM");
  fs::create_directory_symlink("../outside", driveC / "OUTDIR");
  WriteHostFile(driveC / "STORE/GAME.BIN", infected);
  fs::create_symlink("STORE/GAME.BIN", driveC / "GAME.COM");
  StartInTerminal();
  auto reading = BeginReading("LINK.COM");
  EXPECT_TRUE(terminal->WaitFor("C:\\LINK.COM"));
  terminal->Press({"c"});
  EXPECT_EQ(reading.get(), clean);
  EXPECT_EQ(ReadHostFile(outside / "EVIL.COM"), clean);

  reading = BeginReading("OUTDIR/deep/DEEP.EXE");
  EXPECT_TRUE(terminal->WaitFor("C:\\OUTDIR\\DEEP\\DEEP.EXE"));
  terminal->Press({"d"});
  EXPECT_FALSE(reading.get());
  EXPECT_EQ(ReadHostFile(outside / "deep/DEEP.EXE"), infected);

  reading = BeginReading("GAME.COM");
  EXPECT_TRUE(terminal->WaitFor("C:\\GAME.COM"));
  terminal->Press({"i"});
  EXPECT_EQ(reading.get(), infected);
  EXPECT_EQ(machine.Get("C:\\STORE\\GAME.BIN"), infected);
}

TEST_F(OnATerminal, AStopUnderAnAlertSaysThatItWaitsForTheAnswer) {
  machine.Put("VIRUS.EXE", infected);
  StartInTerminal();
  auto reading = BeginReading("VIRUS.EXE");
  terminal->WaitFor("Infected by");
  terminal->Press({"C-c"});
  EXPECT_TRUE(terminal->WaitFor("Ostrel will stop as soon as this alert is answered."));
  EXPECT_TRUE(terminal->WaitFor("Clean       Deny Access      Ignore"));
  terminal->Press({"c"});
  // The mount goes with the monitor, perhaps before the program can read what it opened.
  reading.get();
  EXPECT_EQ(terminal->WaitForExit(), 0);
  EXPECT_EQ(machine.Get("VIRUS.EXE"), clean);
  EXPECT_TRUE(terminal->IsRestored());
}

// The program waits for its scan in the mount, which a stop leaves only once the alert is answered. The drive
// is reached through a folder of the mount, which never leads to the unwatched one, however late it comes.
TEST_F(OnATerminal, AStopRefusesTheProgramsThatWaitedBehindItsAlert) {
  machine.Put("VIRUS.EXE", infected);
  machine.Put("NEXT.EXE", infected);
  StartInTerminal();
  auto reading = BeginReading("VIRUS.EXE");
  terminal->WaitFor("Clean       Deny Access      Ignore");
  const Descriptor drive(open(driveC.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  auto waiting = std::async(std::launch::async, OpenAndRead,
                            "/proc/self/fd/" + std::to_string(drive.Get()) + "/NEXT.EXE");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  terminal->Press({"C-c"});
  EXPECT_TRUE(terminal->WaitFor("Ostrel will stop as soon as this alert is answered."));
  terminal->Press({"d"});
  EXPECT_FALSE(reading.get());
  EXPECT_NE(waiting.get(), infected);
  EXPECT_EQ(terminal->WaitForExit(), 0);
}

TEST_F(OnATerminal, WhenItIsClosedUnderAnAlertTheOpenIsRefused) {
  machine.Put("VIRUS.EXE", infected);
  StartInTerminal();
  auto reading = BeginReading("VIRUS.EXE");
  terminal->WaitFor("Infected by");
  terminal->HangUp();
  EXPECT_FALSE(reading.get());
}

}  // namespace
}  // namespace kavalon
