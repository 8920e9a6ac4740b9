// A machine for the real monitor, and the host's way of getting at its files.
#pragma once

#include <fcntl.h>
#include <gmock/gmock.h>

#include <csignal>

#include "platform/posix/file_io.h"
#include "tests/support/monitor/running_monitor.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon {

constexpr MonitorOptions SILENT_CURE = {.prompt = false};
constexpr MonitorOptions SILENT_DENY = {.prompt = false, .cure = false};

// For a table of cases that each run in both operations, with no question asked.
struct SilentOperation {
  const char* name;
  MonitorOptions options;
};
constexpr SilentOperation SILENT_OPERATIONS[] = {{"DenyAccess", SILENT_DENY}, {"Cure", SILENT_CURE}};

// Each case in each operation, named by both.
inline auto EachInBothOperations(const auto& cases) {
  return testing::Combine(testing::ValuesIn(cases), testing::ValuesIn(SILENT_OPERATIONS));
}
struct CaseAndOperationName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<std::tuple<Case, SilentOperation>>& test) const {
    return std::string(std::get<0>(test.param).name) + std::get<1>(test.param).name;
  }
};

// What one open gives of a small file. None when it is refused.
inline std::optional<Bytes> OpenAndRead(const std::filesystem::path& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return std::nullopt;
  Bytes bytes(UINT16_MAX);
  bytes.resize(std::max<int64_t>(ReadFully(file, 0, bytes), 0));
  return bytes;
}

// The descriptors of the process that lead to the file. None where this process may not see them: only root
// sees the monitor's.
inline std::optional<size_t> DescriptorsOf(pid_t process, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::directory_iterator descriptors("/proc/" + std::to_string(process) + "/fd", error);
  if (error) return std::nullopt;
  size_t count = 0;
  for (const std::filesystem::directory_entry& entry : descriptors) {
    count += std::filesystem::read_symlink(entry.path(), error) == file ? 1 : 0;
  }
  return count;
}

class OstrelTest : public testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_FUSE(); }
  // A sanitizer's finding in the monitor shows in its exit code.
  void TearDown() override {
    if (!monitor || !monitor->Process().IsRunning()) return;
    const CommandResult result = monitor->Stop(SIGTERM);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
  }

  void Start(const MonitorOptions& options) {
    InstallMonitor(machine, options);
    monitor.emplace(machine);
  }

  // What a script prints, errors too. It stops at the first command that fails.
  static std::string Shell(const std::filesystem::path& directory, const std::string& script) {
    return RunCommand({.arguments = {"sh", "-ec", "exec 2>&1\n" + script},
                       .environment = {"LC_ALL=C", "TZ=UTC"},
                       .workingDirectory = directory})
        .output;
  }

  const Bytes clean = SampleProgram(ProgramKind::EXE, 10000);
  const Bytes infected = CurableSpecimen(clean);

  TempMachine machine;
  const std::filesystem::path driveC = machine.HostPath("C:\\");
  std::optional<RunningMonitor> monitor;
};

}  // namespace kavalon
