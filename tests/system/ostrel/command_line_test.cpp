/*
 * Checks that the monitor answers --help, refuses other arguments, and in neither case creates the
 * default machine.
 */
#include <gmock/gmock.h>

#include "tests/support/monitor/running_monitor.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// Without $KAVALON_MACHINE the monitor would set up and watch the machine under $XDG_DATA_HOME.
TEST(CommandLine, HelpAndEveryOtherArgumentLeaveTheMachinesAlone) {
  TempMachine machine;
  InstallMonitor(machine);
  const fs::path defaultMachine = machine.Folder() / "data/kavalon";
  const auto run = [&](std::vector<std::string> arguments) {
    Command command = MonitorCommand(machine);
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    // A name without a value takes the variable away, so that a monitor which wrongly started
    // would turn to the default machine, where the last check would see it.
    command.environment.emplace_back(MACHINE_VARIABLE);
    return RunCommand(command);
  };

  const CommandResult help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.output, StartsWith("usage: Ostrel.VxD\n"));
  EXPECT_EQ(help.errors, "");

  // Each with the word that is named as refused.
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"-h"}, "'-h'"},
      {{"--help", "foo"}, "'foo'"},
      {{"D:\\GAMES", "--help"}, "'D:\\GAMES'"},
      {{"\x1B[2J"}, "'?[2J'"}};
  // Help is given only when --help stands alone; beside another word, that word is the one
  // refused, whichever comes first. The escape byte must come back as "?", so that an argument
  // cannot send control sequences to the terminal.
  for (const auto& [arguments, named] : refusals) {
    const CommandResult refused = run(arguments);
    EXPECT_EQ(refused.exitCode, 2) << arguments.front();
    EXPECT_EQ(refused.output, "");
    EXPECT_THAT(refused.errors, StartsWith("Ostrel: it takes no arguments, and " + named + " is one"));
    EXPECT_THAT(refused.errors, testing::Not(HasSubstr("\x1B")));
    EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1);
  }
  EXPECT_FALSE(fs::exists(defaultMachine));
}

}  // namespace
}  // namespace kavalon
