// What a scan says of a cure is what became of the file: when a write, cut or flush of the cure fails, the
// last flush included, or the undo record can be neither emptied nor taken away for good, the cure is put
// back and the report claims no success.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/hosting/scanning_host.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/failing_removals.h"
#include "tests/support/machine/host_faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

const std::string PATH = "D:\\GAME.COM";
const Bytes ORIGINAL = SampleProgram(ProgramKind::COM, 30000, 2);
const Bytes INFECTED = CurableSpecimen(ORIGINAL);
const std::string REMOVED = "  Virus removed successfully.";
const std::string NOT_REMOVED = "  Virus not removed.";

class ToldCures : public testing::TestWithParam<bool> {
 protected:
  ToldCures() {
    if (GetParam()) {
      image_.emplace(machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB));
    } else {
      machine.AddFolderDrive('D');
    }
    machine.Put(PATH, INFECTED);
    machine.Restart();
  }

  // The file as the next program finds it, which must be as it was or cured, and what the report says
  // of it.
  void ExpectReportTellsWhatBecameOfTheFile(const std::vector<std::string>& report) {
    machine.Restart();
    const Bytes file = machine.Get(PATH);
    const bool isCured = file == ORIGINAL;
    EXPECT_TRUE(isCured || file == INFECTED);
    const auto count = [&](const std::string& line) {
      return std::count(report.begin(), report.end(), line);
    };
    EXPECT_EQ(count(REMOVED), isCured ? 1 : 0) << testing::PrintToString(report);
    EXPECT_EQ(count(NOT_REMOVED), isCured ? 0 : 1) << testing::PrintToString(report);
    if (image_) {
      EXPECT_EQ(image_->Faults(), "");
    }
  }

  // The host writes, cuts and flushes of a scan of the file as it is put there, once the undo folder is
  // made; the last is the emptying of the undo record once the cures hold.
  int CallsOfScan(const Bytes& bytes) {
    int calls = 0;
    for (int time = 0; time < 2; ++time) {
      machine.Put(PATH, bytes);
      machine.Restart();
      ScanningHost host(machine.TheDos());
      const ArmedHostFaults counted(HostFault::FAIL, INT32_MAX);
      host.Scan(PATH);
      calls = counted.Calls();
    }
    machine.Put(PATH, bytes);
    machine.Restart();
    return calls;
  }

  // Those of the undo folder, such as the records that the programs before kept for their next changes.
  std::set<std::string> RecordNames() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine.Folder() / "undo"))
      names.insert(entry.path().filename());
    return names;
  }

  TempMachine machine;

 private:
  std::optional<TestImage> image_;
};

TEST_P(ToldCures, EachFailingWriteCutOrFlushIsToldAsNoCure) {
  ForEachNthFailure([&](int n) {
    machine.Put(PATH, INFECTED);
    machine.Restart();
    ScanningHost host(machine.TheDos());
    bool struck = false;
    {
      const ArmedHostFaults faults(HostFault::FAIL, n, n % 2 == 0 ? ENOSPC : EIO);
      host.Scan(PATH);
      struck = faults.HasStruck();
    }
    ExpectReportTellsWhatBecameOfTheFile(host.Report());
    return struck;
  });
}

TEST_P(ToldCures, ARecordThatCanBeNeitherEmptiedNorTakenAwayIsToldAsNoCure) {
  const int emptying = CallsOfScan(INFECTED);
  ScanningHost host(machine.TheDos());
  {
    const FailingRemovals failing(EIO);
    const ArmedHostFaults faults(HostFault::FAIL, emptying);
    EXPECT_FALSE(host.Scan(PATH));
    EXPECT_GT(failing.Calls(), 0);
  }
  EXPECT_THAT(host.Report(), testing::ElementsAre(PATH, "  Infected by Test.Append virus.",
                                                  "  Error: Unable to write to the file.", NOT_REMOVED));
  ExpectReportTellsWhatBecameOfTheFile(host.Report());
}

// The record cannot be emptied, and is taken away instead, but the flush of its folder that would make
// that hold fails too: a power cut could bring the record back, to be put back over the cure.
TEST_P(ToldCures, ARecordTakenAwayWithoutItsFolderFlushIsToldAsNoCure) {
  const int emptying = CallsOfScan(INFECTED);
  const std::set<std::string> before = RecordNames();
  ScanningHost host(machine.TheDos());
  {
    // The removal comes between the two.
    ArmedHostFaults faults(HostFault::FAIL, emptying);
    faults.AlsoFail(emptying + 2);
    EXPECT_FALSE(host.Scan(PATH));
  }
  // Its own record was taken away: the failure after the emptying's was that of the flush after that.
  EXPECT_EQ(RecordNames(), before);
  EXPECT_THAT(host.Report(), testing::ElementsAre(PATH, "  Infected by Test.Append virus.",
                                                  "  Error: Unable to write to the file.", NOT_REMOVED));
  ExpectReportTellsWhatBecameOfTheFile(host.Report());
}

// Two cures of one file, held back until the passes' change holds: said each after its finding, or not at
// all.
TEST_P(ToldCures, CuresHeldBackKeepTheirPlaceOrAreNotSaid) {
  const std::string found = "  Infected by Test.Append virus.";
  const std::string again = "  Multiple infections...";
  for (const bool holds : {true, false}) {
    SCOPED_TRACE(holds ? "held" : "not held");
    const int emptying = CallsOfScan(CurableSpecimen(INFECTED));
    ScanningHost host(machine.TheDos());
    std::optional<FailingRemovals> failing;
    std::optional<ArmedHostFaults> faults;
    if (!holds) {
      failing.emplace(EIO);
      faults.emplace(HostFault::FAIL, emptying);
    }
    host.Scan(PATH);
    faults.reset();
    failing.reset();
    if (holds) {
      EXPECT_THAT(host.Report(), testing::ElementsAre(PATH, found, REMOVED, found, again, REMOVED));
    } else {
      EXPECT_THAT(host.Report(), testing::ElementsAre(PATH, found, found, again,
                                                      "  Error: Unable to write to the file.", NOT_REMOVED));
    }
  }
}

std::string DriveName(const testing::TestParamInfo<bool>& drive) {
  return drive.param ? "OnAnImage" : "OnAFolder";
}

INSTANTIATE_TEST_SUITE_P(, ToldCures, testing::Bool(), DriveName);

}  // namespace
}  // namespace kavalon
