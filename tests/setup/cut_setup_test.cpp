// Setup ended by a kill or a power cut at each of its writes, flushes, renames and deletes, and then run
// again.
#include <unistd.h>

#include <functional>

#include "base/text.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/host_faults.h"

namespace kavalon::setup {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr const char* PACKAGE = "KAVALON/";
constexpr const char* BACKUP = "KAVALON/BACKUP/";
constexpr const char* MISSING = "(missing)";

enum class Action { INSTALL, RESTORE, DEINSTALL };

const char* CommandLineOf(Action action) {
  switch (action) {
    case Action::INSTALL: return "/NOMEM";
    case Action::RESTORE: return "/RES";
    case Action::DEINSTALL: return "/DEINSTALL";
  }
  return "";
}

std::string Contents(const Files& files, const std::string& name) {
  return files.contains(name) ? files.at(name) : MISSING;
}

bool IsInPackage(const std::string& name) { return name.starts_with(PACKAGE) && !name.starts_with(BACKUP); }

// A copy that setup makes on its way, or one of the names that setups before this one gave theirs.
bool IsLeftover(const std::string& name) {
  const std::string file = name.substr(name.rfind('/') + 1);
  return file.find_first_of("$!#") != std::string::npos || file.ends_with(".TMP") || file == "AUTOKAV.~~~";
}

// A restore says that it brought the older version back only when every file of it is there, and else
// which are missing.
void ExpectRestoreTold(const std::function<bool(const std::string& name)>& isThere, const Texts& boxes) {
  std::string missing;
  for (const std::string& name : SetupRig::NAMES) {
    if (name != "SETUP.EXE" && !isThere(ToUpper(name))) missing += "\n" + ToUpper(name);
  }
  ASSERT_FALSE(boxes.empty());
  if (missing.empty()) {
    EXPECT_THAT(boxes.back(), testing::AnyOf("Installation Aborted: Old version successfully restored!",
                                             "Installation Aborted: No files found to restore!"));
  } else {
    EXPECT_EQ(boxes.back(),
              "Installation Aborted: Old version restored, but these files are missing:" + missing);
  }
}

struct CutCase {
  const char* name;
  Action cut;
  Action next;
};

class CutSetup : public testing::TestWithParam<CutCase> {
 protected:
  // An older package is installed, and the new one is on the disk. A restore or de-installation is cut
  // after the new package has been installed over it.
  void Prepare(SetupRig& rig, Action cut) const {
    rig.PutPackage("C:\\KAVALON\\", "older");
    if (sharedFile_)
      rig.machine.PutText(std::string("C:\\KAVALON\\") + sharedFile_, rig.package[sharedFile_]);
    rig.machine.PutText("C:\\KAVALON\\REPORT.DOC", "the user's");
    rig.machine.PutText("C:\\CONFIG.DOS", "FILES=30\r\n");
    rig.machine.PutText("C:\\AUTOEXEC.DOS", "PATH C:\\DOS\r\n");
    rig.machine.PutText("C:\\AUTOEXEC.OLD", "PATH C:\\\r\n");
    if (cut != Action::INSTALL) {
      ASSERT_EQ(rig.RunSetup(CommandLineOf(Action::INSTALL)), 0);
    }
  }

  // The same drive C: as the prepared one's, made faster.
  void Prepare(SetupRig& rig) const {
    const std::filesystem::path drive = rig.machine.Folder() / "c";
    std::filesystem::remove_all(drive);
    std::filesystem::copy(prepared_.machine.Folder() / "c", drive, std::filesystem::copy_options::recursive);
  }

  // Each package file, and each system file that setup edits, is the one before or the one that the whole
  // action leaves.
  static void ExpectOldOrNew(const Files& before, const Files& whole, const Files& now) {
    std::vector<std::string> paths = {"WINDOWS/SYSTEM.INI", "AUTOEXEC.DOS"};
    for (const std::string& name : SetupRig::NAMES) paths.push_back(PACKAGE + ToUpper(name));
    for (const std::string& path : paths) {
      const std::string contents = Contents(now, path);
      EXPECT_TRUE(contents == Contents(before, path) || contents == Contents(whole, path))
          << path << " holds " << contents;
    }
  }

  // What the next action has left, whatever the cut one had done.
  void ExpectNextDone(const Files& now, const Texts& boxes) const {
    const Files older = OlderPackage();
    switch (GetParam().next) {
      case Action::INSTALL:
        for (const auto& [name, contents] : reinstalled_) {
          if (name.starts_with(PACKAGE)) {
            EXPECT_EQ(Contents(now, name), contents) << name;
          }
        }
        for (const auto& [name, contents] : now) {
          if (name.starts_with(PACKAGE)) {
            EXPECT_TRUE(reinstalled_.contains(name)) << name << " is new";
          }
        }
        break;
      case Action::RESTORE:
        for (const std::string& name : SetupRig::NAMES) {
          const std::string path = PACKAGE + ToUpper(name);
          if (name == "SETUP.EXE") continue;
          EXPECT_EQ(Contents(now, path), Contents(older, path)) << path;
        }
        EXPECT_THAT(boxes, Not(Contains(HasSubstr("missing"))));
        ExpectRestoreTold([&](const std::string& name) { return now.contains(PACKAGE + name); }, boxes);
        break;
      case Action::DEINSTALL:
        for (const auto& [name, contents] : now) {
          if (name.starts_with(BACKUP)) {
            EXPECT_TRUE(contents == Contents(older, PACKAGE + name.substr(std::string(BACKUP).size())) ||
                        name == std::string(BACKUP) + "PARTIAL.TXT")
                << name << " holds " << contents;
          } else if (IsInPackage(name)) {
            EXPECT_EQ(name, std::string(PACKAGE) + "REPORT.DOC");
          }
        }
        break;
    }
    EXPECT_EQ(Contents(now, std::string(PACKAGE) + "REPORT.DOC"), "the user's");
    for (const auto& [name, contents] : now) {
      EXPECT_FALSE(IsLeftover(name)) << name << " is left";
    }
  }

  Files OlderPackage() const {
    Files files;
    for (const std::string& name : SetupRig::NAMES) files[PACKAGE + ToUpper(name)] = name + " older";
    if (sharedFile_) files[PACKAGE + ToUpper(sharedFile_)] = std::string(sharedFile_) + " new";
    return files;
  }

  void SetUp() override {
    Prepare(prepared_, GetParam().cut);
    before_ = prepared_.FilesOnC();
    SetupRig sound;
    Prepare(sound);
    ASSERT_EQ(sound.RunSetup(CommandLineOf(GetParam().cut)), 0);
    whole_ = sound.FilesOnC();
    SetupRig reference;
    Prepare(reference);
    ASSERT_EQ(reference.RunSetup(CommandLineOf(Action::INSTALL)), 0);
    reinstalled_ = reference.FilesOnC();
  }

  // Cuts the action by a kill and by a power cut at each host write, flush, copy, rename or delete, or by a
  // kill at each rename or delete that it asks for, and goes on each time.
  void CutAtEveryCall();
  void CutAtEveryRenameOrDelete();

  // Cuts the action in a child by `cut`, checks what it left, runs the next action and checks that.
  // False when the cut came too late to strike.
  template <typename Cut>
  bool CutAndGoOn(const Cut& cut) {
    SetupRig rig;
    Prepare(rig);
    const bool hasStruck = cut(rig);
    ExpectOldOrNew(before_, whole_, rig.FilesOnC());
    rig.machine.Restart();
    rig.RunSetup(CommandLineOf(GetParam().next));
    ExpectNextDone(rig.FilesOnC(), rig.desktop.boxes);
    return hasStruck;
  }

  SetupRig prepared_;
  Files before_, whole_, reinstalled_;
  // The file, if any, that is the same in both packages, which no installation saves.
  const char* sharedFile_ = nullptr;
};

// A power cut also loses every write since the file's last flush, and every name made, renamed or deleted
// since its folder's last flush; so the points are every write, flush, copy, rename and delete. Once setup
// has ended, all that it did holds through a power cut.
TEST_P(CutSetup, AKillOrPowerCutAtAnyWriteOrFlushLeavesOldOrNewFilesThatTheNextRunSettles) {
  CutAtEveryCall();
}

void CutSetup::CutAtEveryCall() {
  for (const HostFault fault : {HostFault::END_PROCESS, HostFault::POWER_CUT}) {
    SCOPED_TRACE(fault == HostFault::POWER_CUT ? "power cut" : "kill");
    ForEachNthFailure([&](int n) {
      return CutAndGoOn([&](SetupRig& rig) {
        const CutAt cut = CutInChild(
            n, [&] { rig.RunSetup(CommandLineOf(GetParam().cut)); }, fault);
        if (cut == CutAt::END) {
          EXPECT_EQ(rig.FilesOnC(), whole_);
        }
        return cut != CutAt::NONE;
      });
    });
  }
}

// True when the run was killed before its n-th rename or delete.
bool KilledAtRenameOrDelete(SetupRig& rig, int n, Action action) {
  return EndsInChild(INT32_MAX, [&] {
    FaultyDos dos(rig.machine.TheDos(NameStyle::LONG));
    int calls = 0;
    const auto count = [&] {
      if (++calls == n) _exit(ArmedHostFaults::EXIT_CODE);
    };
    dos.rename.BeforeEach(count);
    dos.remove.BeforeEach(count);
    rig.RunSetup(dos, CommandLineOf(action));
  });
}

void CutSetup::CutAtEveryRenameOrDelete() {
  ForEachNthFailure([&](int n) {
    return CutAndGoOn([&](SetupRig& rig) { return KilledAtRenameOrDelete(rig, n, GetParam().cut); });
  });
}

TEST_P(CutSetup, AKillAtAnyRenameOrDeleteLeavesOldOrNewFilesThatTheNextRunSettles) {
  CutAtEveryRenameOrDelete();
}

// TARNBY.HLP is the same in both packages, so that no installation saves it: a cut one must never leave it
// missing, for no restore could bring it back.
class CutSetupOfASharedFile : public CutSetup {
 protected:
  void SetUp() override {
    sharedFile_ = "TARNBY.HLP";
    CutSetup::SetUp();
  }
};

TEST_P(CutSetupOfASharedFile, AKillAtAnyRenameOrDeleteLeavesOldOrNewFilesThatTheNextRunSettles) {
  CutAtEveryRenameOrDelete();
}

TEST_P(CutSetupOfASharedFile, AKillOrPowerCutAtAnyWriteFlushCopyRenameOrDeleteLeavesOldOrNewFiles) {
  CutAtEveryCall();
}

// The runs that settle a cut one are cut themselves, early, where they settle it, and the next one settles
// all.
class CutTwice : public CutSetup {};

TEST_P(CutTwice, RunsThatSettleACutOneCanBeCutThemselves) {
  constexpr int CUT_RUNS_AFTER = 3;
  ForEachNthFailure([&](int n) {
    return CutAndGoOn([&](SetupRig& rig) {
      const bool hasStruck = KilledAtRenameOrDelete(rig, n, GetParam().cut);
      for (int next = 1; hasStruck && next <= CUT_RUNS_AFTER; ++next) {
        rig.machine.Restart();
        KilledAtRenameOrDelete(rig, next, GetParam().next);
      }
      return hasStruck;
    });
  });
}

// An image cannot replace a file in one step, so a kill there can leave only the whole new copy beside the
// place of the old file; the next run puts it there, or restores or removes the package from what is left.
class CutSetupOnAnImage : public testing::TestWithParam<Action> {
 protected:
  // Cuts an installation over an older package on an image, runs the next action and checks what it left.
  // False when the cut came too late to strike.
  bool CutAndGoOn(const std::function<bool(SetupRig&)>& cut) const {
    SetupRig rig;
    const TestImage image = rig.machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
    rig.PutPackage("D:\\KAVALON\\", "older");
    rig.desktop.drive = 3;
    const bool hasStruck = cut(rig);
    rig.machine.Restart();
    rig.RunSetup(CommandLineOf(GetParam()));
    for (const std::string& name : SetupRig::NAMES) {
      const std::string installed = "D:\\KAVALON\\" + name;
      switch (GetParam()) {
        case Action::INSTALL:
          EXPECT_EQ(rig.machine.GetText(installed), rig.package[name]) << name;
          if (name != "SETUP.EXE") {
            EXPECT_EQ(rig.machine.GetText("D:\\KAVALON\\BACKUP\\" + name), name + " older");
          }
          break;
        case Action::RESTORE:
          if (name != "SETUP.EXE") {
            EXPECT_EQ(rig.machine.Exists(installed) ? rig.machine.GetText(installed) : MISSING,
                      name + " older");
          }
          break;
        case Action::DEINSTALL: EXPECT_FALSE(rig.machine.Exists(installed)) << name; break;
      }
    }
    if (GetParam() == Action::RESTORE) {
      ExpectRestoreTold([&](const std::string& name) { return rig.machine.Exists("D:\\KAVALON\\" + name); },
                        rig.desktop.boxes);
    }
    Dos& dos = rig.machine.TheDos(NameStyle::LONG);
    for (const char* directory : {"D:\\KAVALON\\*.*", "D:\\KAVALON\\BACKUP\\*.*"}) {
      const std::vector<FindRecord> listed =
          dos.Find(directory, ATTRIBUTE_NORMAL).value_or(std::vector<FindRecord>());
      for (const FindRecord& found : listed) {
        EXPECT_FALSE(IsLeftover(found.name)) << found.name << " is left";
      }
    }
    EXPECT_EQ(image.Faults(), "");
    return hasStruck;
  }
};

// Killed at each rename or delete, or its power cut: at each of its host calls where an installation follows,
// and to keep the time down, at every fifth where a restore or a removal does.
TEST_P(CutSetupOnAnImage, TheNextRunSettlesEachFileAndLeavesNoCopy) {
  const int powerCutEvery = GetParam() == Action::INSTALL ? 1 : 5;
  ForEachNthFailure([&](int n) {
    return CutAndGoOn([&](SetupRig& rig) { return KilledAtRenameOrDelete(rig, n, Action::INSTALL); });
  });
  SCOPED_TRACE("power cut");
  ForEachNthFailure([&](int n) {
    return CutAndGoOn([&](SetupRig& rig) {
      return EndsInChild(
          1 + (n - 1) * powerCutEvery,
          [&] {
            // With the image open by its own descriptors, whose locks go with it.
            rig.machine.Restart();
            rig.RunSetup(CommandLineOf(Action::INSTALL));
          },
          HostFault::POWER_CUT);
    });
  });
}

INSTANTIATE_TEST_SUITE_P(, CutSetupOnAnImage,
                         testing::Values(Action::INSTALL, Action::RESTORE, Action::DEINSTALL),
                         [](const testing::TestParamInfo<Action>& next) {
                           return std::string("InstallThen") + (next.param == Action::INSTALL ? "Install"
                                                                : next.param == Action::RESTORE
                                                                    ? "Restore"
                                                                    : "Deinstall");
                         });

INSTANTIATE_TEST_SUITE_P(Setup, CutTwice,
                         testing::Values(CutCase{"Install", Action::INSTALL, Action::INSTALL},
                                         CutCase{"Restore", Action::RESTORE, Action::RESTORE},
                                         CutCase{"Deinstall", Action::DEINSTALL, Action::DEINSTALL}),
                         [](const auto& each) { return each.param.name; });

INSTANTIATE_TEST_SUITE_P(Setup, CutSetupOfASharedFile,
                         testing::Values(CutCase{"InstallThenInstall", Action::INSTALL, Action::INSTALL},
                                         CutCase{"InstallThenRestore", Action::INSTALL, Action::RESTORE},
                                         CutCase{"InstallThenDeinstall", Action::INSTALL, Action::DEINSTALL}),
                         [](const auto& each) { return each.param.name; });

INSTANTIATE_TEST_SUITE_P(Setup, CutSetup,
                         testing::Values(CutCase{"InstallThenInstall", Action::INSTALL, Action::INSTALL},
                                         CutCase{"InstallThenRestore", Action::INSTALL, Action::RESTORE},
                                         CutCase{"InstallThenDeinstall", Action::INSTALL, Action::DEINSTALL},
                                         CutCase{"RestoreThenInstall", Action::RESTORE, Action::INSTALL},
                                         CutCase{"RestoreThenRestore", Action::RESTORE, Action::RESTORE},
                                         CutCase{"RestoreThenDeinstall", Action::RESTORE, Action::DEINSTALL},
                                         CutCase{"DeinstallThenInstall", Action::DEINSTALL, Action::INSTALL},
                                         CutCase{"DeinstallThenRestore", Action::DEINSTALL, Action::RESTORE},
                                         CutCase{"DeinstallThenDeinstall", Action::DEINSTALL,
                                                 Action::DEINSTALL}),
                         [](const auto& each) { return each.param.name; });

}  // namespace
}  // namespace kavalon::setup
