// Every way that the engine changes a user's program or document, on each kind of drive, with each host
// write, cut, flush and change of a name failing in turn, and with the process killed or the power cut at
// each of them. Afterwards the next program to start finds the file as it was or as cured, byte for byte and
// with its attributes, and nothing else changed.
#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>
#include <vector>

#include "integrity/reconstruction.h"
#include "tests/hosting/scanning_host.h"
#include "tests/support/cures/cure_specimens.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/integrity/changing_tree.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/host_faults.h"
#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon {
namespace {

constexpr ChecksumFunctions SUMS = {SumWithPositions<uint8_t, uint16_t>, SumWithPositions<uint8_t, uint32_t>};
// Beside the file, and in a directory of its own, so that a change that reaches them shows.
const std::pair<const char*, Bytes> NEIGHBOURS[] = {
    {"D:\\NEXT.COM", SampleProgram(ProgramKind::COM, 9000, 7)},
    {"D:\\GAMES\\CHESS.EXE", SampleProgram(ProgramKind::EXE, 30000, 8)}};

struct WholeCure {
  const char* name;
  const char* path;
  Bytes infected;
  // Tries the cure through the given Dos, and says whether it claims to have made it.
  std::function<bool(Dos&, const std::string& path)> cure;
};

FileSnapshot RecordOf(const Bytes& contents) {
  TempMachine machine;
  machine.Put("C:\\RECORDED.EXE", contents);
  return ComputeFileChecksums(DosFile(machine.TheDos(), "C:\\RECORDED.EXE", FileAccess::READ), SUMS).value();
}

CureSpecimen SpecimenOf(uint16_t id, HostSize size) {
  for (CureSpecimen& specimen : CureSpecimens(size)) {
    if (specimen.id == id) return specimen;
  }
  throw std::logic_error("no such specimen");
}

std::vector<WholeCure> EveryKindOfCure() {
  const auto scan = [](Dos& dos, const std::string& path) { return ScanningHost(dos).Scan(path); };
  const auto byRoutine = [](uint16_t id, HostSize size) {
    const CureSpecimen specimen = SpecimenOf(id, size);
    return std::pair(specimen.infected, [specimen](Dos& dos, const std::string& path) {
      return ScanningHost(dos).CureBy(path, specimen);
    });
  };
  const Bytes original = SampleProgram(ProgramKind::EXE, 20000, 3);
  const FileSnapshot recorded = RecordOf(original);
  const auto reconstruct = [recorded](Dos& dos, const std::string& path) {
    return ReconstructFile(dos, path, recorded, SUMS, FileTimeRule::KEEP);
  };
  const auto [prepended, cutsAndMoves] = byRoutine(85, HostSize::LARGE);
  const auto [keptHeader, writesTheHeader] = byRoutine(16, HostSize::SMALL);
  return {
      {"DescriptorOfAnExe", "D:\\GAME.EXE", CurableSpecimen(SampleProgram(ProgramKind::EXE, 40000, 1)), scan},
      {"DescriptorOfACom", "D:\\GAME.COM", CurableSpecimen(SampleProgram(ProgramKind::COM, 30000, 2)), scan},
      {"PrependedVirus", "D:\\PREPEND.COM", prepended, cutsAndMoves},
      {"Routine", "D:\\ROUTINE.EXE", keptHeader, writesTheHeader},
      {"MacroRemoval", "D:\\LETTER.DOC", MacroSpecimen(), scan},
      {"Reconstruction", "D:\\BUILT.EXE", Tampered(original), reconstruct},
  };
}

enum class DriveKind { FOLDER, FAT12, FAT16 };

struct Case {
  WholeCure cure;
  DriveKind drive;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const WholeCure& cure : EveryKindOfCure()) {
    for (const DriveKind drive : {DriveKind::FOLDER, DriveKind::FAT12, DriveKind::FAT16}) {
      cases.push_back({cure, drive});
    }
  }
  return cases;
}

std::string NameOf(const testing::TestParamInfo<Case>& info) {
  constexpr const char* DRIVES[] = {"OnAFolder", "OnFat12", "OnFat16"};
  return std::string(info.param.cure.name) + DRIVES[static_cast<int>(info.param.drive)];
}

// What a cure clears for its open and sets again at its close.
constexpr FileAttributes KEPT_ATTRIBUTES = ATTRIBUTE_READ_ONLY | ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM;

// One machine for each attempt, its drive D: holding the file and its neighbours.
class Rig {
 public:
  explicit Rig(const Case& theCase) : case_(theCase) {
    if (theCase.drive == DriveKind::FOLDER) {
      machine.AddFolderDrive('D');
    } else {
      image_.emplace(machine.AddImageDrive(
          'D', theCase.drive == DriveKind::FAT12 ? DiskFormat::DISKETTE_1440 : DiskFormat::HARD_DISK_10MB));
    }
    for (const auto& [path, bytes] : NEIGHBOURS) machine.Put(path, bytes);
    machine.Put(theCase.cure.path, theCase.cure.infected);
    machine.TheDos().SetAttributes(theCase.cure.path, KEPT_ATTRIBUTES);
  }

  bool Cure() { return case_.cure.cure(machine.TheDos(), case_.cure.path); }

  // As the next program finds them. The file, whatever became of it.
  Bytes FileAfterRestart() {
    machine.Restart();
    const Bytes file = machine.Get(case_.cure.path);
    const std::optional<FileStatus> status = machine.TheDos().Status(case_.cure.path);
    EXPECT_EQ(status ? status->attributes & KEPT_ATTRIBUTES : 0, KEPT_ATTRIBUTES);
    for (const auto& [path, bytes] : NEIGHBOURS) EXPECT_TRUE(machine.Get(path) == bytes) << path;
    if (image_) {
      EXPECT_EQ(image_->Faults(), "");
    }
    return file;
  }

  TempMachine machine;

 private:
  const Case& case_;
  std::optional<TestImage> image_;
};

class WholeCures : public testing::TestWithParam<Case> {
 protected:
  WholeCures() {
    Rig rig(GetParam());
    EXPECT_TRUE(rig.Cure());
    cured = rig.FileAfterRestart();
    EXPECT_FALSE(cured == GetParam().cure.infected);
  }

  Bytes cured;
};

TEST_P(WholeCures, AFailedWriteCutOrFlushLeavesTheFileAsItWasAndClaimsNothing) {
  ForEachNthFailure([&](int n) {
    Rig rig(GetParam());
    bool claimed = false;
    bool struck = false;
    {
      const ArmedHostFaults faults(HostFault::FAIL, n, n % 2 == 0 ? ENOSPC : EIO);
      claimed = rig.Cure();
      struck = faults.HasStruck();
    }
    EXPECT_TRUE(rig.FileAfterRestart() == (claimed ? cured : GetParam().cure.infected))
        << "claimed " << claimed;
    return struck;
  });
}

// A kill or a power cut at any point of the cure, and a power cut once its program has ended, when the cure
// must hold: one that loses all that was not flushed, and one after the kernel wrote the user's file back
// ahead of its flushes, so that only the undo record loses what was not flushed.
TEST_P(WholeCures, AProcessEndedAtAnyWriteCutOrFlushLeavesTheFileWhole) {
  for (const HostFault fault :
       {HostFault::END_PROCESS, HostFault::POWER_CUT, HostFault::POWER_CUT_AFTER_WRITE_BACK}) {
    SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault));
    ForEachNthFailure([&](int n) {
      Rig rig(GetParam());
      const CutAt cut = CutInChild(
          n,
          [&] {
            // With files of its own, whose locks go with it as they would with a program of its own.
            rig.machine.Restart();
            rig.Cure();
            rig.machine.EndProgram();
          },
          fault);
      const Bytes file = rig.FileAfterRestart();
      EXPECT_TRUE(file == cured || file == GetParam().cure.infected);
      if (cut != CutAt::WORK) {
        EXPECT_TRUE(file == cured);
      }
      return cut != CutAt::NONE;
    });
  }
}

INSTANTIATE_TEST_SUITE_P(, WholeCures, testing::ValuesIn(Cases()), NameOf);

// A kill in a cure on a folder drive leaves the file with the attributes cleared that the cure's open
// cleared, and the next start puts them back with its bytes. That start may itself lose its power at any of
// its points, or once it has ended, when the record is gone and the attributes must be on the disk.
TEST(WholeCuresOnAFolder, AttributesPutBackAfterAKillHoldThroughAPowerCut) {
  const std::vector<WholeCure> cures = EveryKindOfCure();
  const auto routine = std::ranges::find(cures, std::string_view("Routine"), &WholeCure::name);
  ASSERT_NE(routine, cures.end());
  const Case theCase{*routine, DriveKind::FOLDER};
  Rig whole(theCase);
  ASSERT_TRUE(whole.Cure());
  const Bytes cured = whole.FileAfterRestart();
  ForEachNthFailure([&](int n) {
    bool hasEnded = false;
    ForEachNthFailure([&](int m) {
      Rig rig(theCase);
      hasEnded = EndsInChild(n, [&] {
        rig.machine.Restart();
        rig.Cure();
      });
      if (!hasEnded) return false;
      const CutAt cut = CutInChild(
          m,
          [&] {
            rig.machine.Restart();
            rig.machine.TheDos().Status(theCase.cure.path);
            rig.machine.EndProgram();
          },
          HostFault::POWER_CUT);
      SCOPED_TRACE(testing::Message() << "at calls " << n << " and " << m);
      const Bytes file = rig.FileAfterRestart();
      EXPECT_TRUE(file == cured || file == routine->infected);
      return cut != CutAt::NONE;
    });
    return hasEnded;
  });
}

// With the machine folder full, no cure can keep its undo record, so none is made: that is said once, and
// each file counts as not cured, without its being called corrupted.
TEST(FullMachineFolder, IsSaidOnceAndNoFileIsCured) {
  const Bytes infected = CurableSpecimen(SampleProgram(ProgramKind::COM, 30000, 2));
  const std::string paths[] = {"D:\\ONE.COM", "D:\\TWO.COM"};
  for (const bool onAnImage : {false, true}) {
    SCOPED_TRACE(onAnImage ? "on an image" : "on a folder");
    TempMachine machine;
    std::optional<TestImage> image;
    if (onAnImage) {
      image.emplace(machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB));
    } else {
      machine.AddFolderDrive('D');
    }
    for (const std::string& path : paths) machine.Put(path, infected);
    machine.Restart();
    ScanningHost host(machine.TheDos());
    {
      const ArmedHostFaults full(HostFault::FAIL, 1, ENOSPC, INT32_MAX);
      for (const std::string& path : paths) EXPECT_FALSE(host.Scan(path));
    }
    const std::string found = "  Infected by Test.Append virus.";
    EXPECT_THAT(host.Report(),
                testing::ElementsAre(paths[0], found,
                                     "  Error: The undo record could not be written because the "
                                     "machine folder " +
                                         machine.Folder().string() + " is full.",
                                     "  Virus not removed.", paths[1], found, "  Virus not removed."));
    machine.Restart();
    for (const std::string& path : paths) EXPECT_TRUE(machine.Get(path) == infected) << path;
    if (image) {
      EXPECT_EQ(image->Faults(), "");
    }
  }
}

}  // namespace
}  // namespace kavalon
