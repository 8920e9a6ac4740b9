#include <unistd.h>

#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

using OwnDescriptors = OstrelTest;

// The number of a descriptor of the process that leads to the folder.
std::optional<int> DescriptorOfFolder(pid_t process, const fs::path& folder) {
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc/" + std::to_string(process) + "/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == folder) return std::stoi(entry.path().filename());
  }
  return std::nullopt;
}

// The monitor holds the folders beneath its mounts open. Through those descriptors another program of the
// same user would read them unwatched; root, which may look into any process, still can.
TEST_F(OwnDescriptors, LeadNoOtherProcessOfItsUserPastTheMonitor) {
  // Root reaches every process anyway. Another process of root is an equal only with the same powers, and
  // the monitor needs none but mounting.
  const std::vector<std::string> fewerPowers =
      geteuid() == 0 ? std::vector<std::string>{"--bounding-set=-all,+sys_admin", "--inh-caps=-all"}
                     : std::vector<std::string>{};
  machine.Put("C:\\GAMES\\SNAKE.COM", infected);
  InstallMonitor(machine, SILENT_DENY);
  std::vector<std::string> command = {"setpriv", "--pdeathsig", "KILL"};
  command.insert(command.end(), fewerPowers.begin(), fewerPowers.end());
  command.push_back(machine.HostPath("C:\\KAVALON\\Ostrel.VxD"));
  monitor.emplace(machine, machine.CommandOf(command));
  ASSERT_FALSE(OpenAndRead(driveC / "GAMES/SNAKE.COM"));
  // Of an ordinary user, this process is such another, and may not even list them.
  if (geteuid() != 0) {
    EXPECT_THAT(Shell(driveC, "ls /proc/" + std::to_string(monitor->Process().Id()) + "/fd"),
                HasSubstr("Permission denied"));
    return;
  }
  const std::optional<int> monitorsOwn = DescriptorOfFolder(monitor->Process().Id(), driveC);
  ASSERT_TRUE(monitorsOwn);
  const std::string pastTheMount =
      "/proc/" + std::to_string(monitor->Process().Id()) + "/fd/" + std::to_string(*monitorsOwn);
  ASSERT_EQ(OpenAndRead(pastTheMount + "/GAMES/SNAKE.COM"), infected);

  std::string probe = "setpriv ";
  for (const std::string& option : fewerPowers) probe += option + ' ';
  // Such a process reaches the descriptors of another, so what keeps it from the monitor's is the monitor.
  EXPECT_EQ(Shell(driveC, probe + "sh -c 'exec 3<GAMES; ls /proc/$$/fd/3/ >/dev/null && echo reached'"),
            "reached\n");
  EXPECT_THAT(Shell(driveC, probe + "cat " + pastTheMount + "/GAMES/SNAKE.COM >/dev/null"),
              HasSubstr("Permission denied"));
  EXPECT_THAT(Shell(driveC, probe + "ls " + pastTheMount + "/GAMES"), HasSubstr("Permission denied"));
}

}  // namespace
}  // namespace kavalon
