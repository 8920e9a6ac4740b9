#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"
#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::Not;

// Drive C: holds links in every direction, to specimens in a folder outside every drive.
class Links : public OstrelTest {
 protected:
  Links() {
    WriteHostFile(outside / "EVIL.COM", infected);
    WriteHostFile(outside / "deep/DEEP.EXE", infected);
    machine.Put("C:\\GAMES\\IN.EXE", infected);
    machine.Put("C:\\GAMES\\IN.BIN", infected);
    for (const auto& [name, target] : LINKS) fs::create_symlink(target, driveC / name);
    fs::create_symlink(outside / "EVIL.COM", driveC / "LINK.COM");
  }

  // Every open of a monitored file that these lead to.
  static constexpr const char* OPENED[] = {
      "LINK.COM",     "CHAIN.COM",  "OUTDIR/EVIL.COM",     "OUTDIR/deep/DEEP.EXE",
      "SUB/DEEP.EXE", "INSIDE.EXE", "UP/outside/EVIL.COM", "MADE.EXE",
      "NAMED.COM",    "RENAMED.EXE"};
  static constexpr std::pair<const char*, const char*> LINKS[] = {
      {"OUTDIR", "../outside"},
      {"SUB", "../outside/deep"},
      {"INSIDE.EXE", "GAMES/IN.EXE"},
      {"CHAIN.COM", "LINK.COM"},
      {"DANGLING.COM", "NOWHERE.COM"},
      {"UP", ".."},
      // A program runs it as what its own name says, whatever the name of the file.
      {"NAMED.COM", "GAMES/IN.BIN"}};

  // Some made through the mount, as a program would, and one given another name there.
  void MakeLinkThroughTheMount() {
    EXPECT_EQ(Shell(driveC,
                    "ln -s ../outside/deep/DEEP.EXE MADE.EXE && ln -s ../outside/deep MADE && "
                    "ln -s GAMES/IN.BIN MADE.BIN && mv MADE.BIN RENAMED.EXE"),
              "");
  }

  const fs::path outside = machine.Folder() / "outside";
};

struct Verdict {
  MonitorOptions options;
  std::optional<Bytes> read;  // of each open
  bool cures = false;
};

class EveryLink : public Links, public testing::WithParamInterface<Verdict> {};

TEST_P(EveryLink, HandsNoProgramAnInfectedByte) {
  fs::create_directory_symlink(outside, outside / "LOOP");
  Start(GetParam().options);
  MakeLinkThroughTheMount();
  const std::optional<Bytes> read = GetParam().read.has_value() ? std::optional(clean) : std::nullopt;
  for (const char* path : OPENED) EXPECT_EQ(OpenAndRead(driveC / path), read) << path;
  const Bytes left = GetParam().cures ? clean : infected;
  EXPECT_EQ(ReadHostFile(outside / "EVIL.COM"), left);
  EXPECT_EQ(ReadHostFile(outside / "deep/DEEP.EXE"), left);
  EXPECT_EQ(machine.Get("C:\\GAMES\\IN.EXE"), left);
  EXPECT_EQ(machine.Get("C:\\GAMES\\IN.BIN"), left);
  EXPECT_FALSE(OpenAndRead(driveC / "DANGLING.COM"));
  // The kernel refuses a folder that would hold itself.
  EXPECT_NE(OpenAndRead(driveC / "OUTDIR/LOOP/EVIL.COM"), std::optional(infected));
}

INSTANTIATE_TEST_SUITE_P(Ostrel, EveryLink,
                         testing::Values(Verdict{SILENT_DENY}, Verdict{SILENT_CURE, Bytes(), true},
                                         // With nobody at a terminal the answer is Deny Access.
                                         Verdict{{.prompt = true, .cure = true}}));

// A link that the kernel can follow and stay in the drive stays a link. One that leads out is what it points
// to, for every program; one that leads nowhere is left as it is.
TEST_F(Links, OnlyThoseThatStayInTheDriveAreLinksThroughTheMount) {
  Start(SILENT_DENY);
  MakeLinkThroughTheMount();
  for (const auto& [name, target] :
       {std::pair{"INSIDE.EXE", "GAMES/IN.EXE"}, {"DANGLING.COM", "NOWHERE.COM"}}) {
    EXPECT_TRUE(fs::is_symlink(driveC / name)) << name;
    EXPECT_EQ(fs::read_symlink(driveC / name), target);
  }
  for (const char* name : {"LINK.COM", "CHAIN.COM", "MADE.EXE", "NAMED.COM", "RENAMED.EXE"})
    EXPECT_TRUE(fs::is_regular_file(driveC / name));
  for (const char* name : {"OUTDIR", "SUB", "UP", "MADE"}) {
    EXPECT_FALSE(fs::is_symlink(driveC / name)) << name;
    EXPECT_TRUE(fs::is_directory(driveC / name)) << name;
  }
  // From beyond a link nothing leads back into a mount.
  EXPECT_FALSE(fs::exists(driveC / "UP/c"));
  // Through the mount a link to a folder is a folder, so it goes as one that is empty would.
  EXPECT_EQ(Shell(driveC, "rm LINK.COM && rmdir MADE && ls ../outside"), "EVIL.COM\ndeep\n");
  EXPECT_FALSE(fs::exists(machine.HostPath("C:\\MADE")));
}

// A link is judged again at each use, so a way that is changed outside the drive after the link was listed
// leads through the hook all the same. A file held by a descriptor that opens nothing is opened through it.
TEST_F(Links, AWayChangedAfterItWasListedAndAReopenedPlaceAreScanned) {
  const fs::path elsewhere = machine.Folder() / "elsewhere";
  WriteHostFile(elsewhere / "GAMES/IN.EXE", infected);
  fs::create_directory_symlink(driveC, outside / "alias");
  fs::create_directory_symlink(outside / "alias/GAMES", driveC / "VIA");
  Start(SILENT_CURE);
  EXPECT_TRUE(fs::is_symlink(driveC / "VIA"));
  fs::remove(outside / "alias");
  fs::create_directory_symlink(elsewhere, outside / "alias");
  EXPECT_EQ(OpenAndRead(driveC / "VIA/IN.EXE"), clean);
  EXPECT_EQ(ReadHostFile(elsewhere / "GAMES/IN.EXE"), clean);

  const Descriptor place(open((driveC / "LINK.COM").c_str(), O_PATH | O_CLOEXEC));
  ASSERT_TRUE(place);
  EXPECT_EQ(OpenAndRead("/proc/self/fd/" + std::to_string(place.Get())), clean);
  EXPECT_EQ(ReadHostFile(outside / "EVIL.COM"), clean);
}

// Tarnby and Mirrow, which see the folder through the mount while the monitor runs, find no link there.
TEST_F(Links, TheScannersStillSeeNoLinks) {
  Start(SILENT_DENY);
  std::string error;
  const std::unique_ptr<Machine> scanners = Machine::Open({.machineFolder = machine.Folder()}, error);
  ASSERT_TRUE(scanners) << error;
  const std::unique_ptr<Dos> dos = scanners->NewDos(NameStyle::LONG);
  ASSERT_TRUE(EnterDirectory(*dos, "C:\\"));
  const std::optional<DirectoryListing> listing = ListDirectory(*dos);
  ASSERT_TRUE(listing);
  for (const auto& [name, target] : LINKS) {
    EXPECT_THAT(listing->files, Not(Contains(name)));
    EXPECT_THAT(listing->subdirectories, Not(Contains(name)));
  }
  EXPECT_THAT(listing->files, Not(Contains("LINK.COM")));
  EXPECT_THAT(listing->subdirectories, Contains("GAMES"));
  for (const char* path : {"C:\\LINK.COM", "C:\\OUTDIR\\EVIL.COM", "C:\\SUB\\DEEP.EXE"}) {
    EXPECT_FALSE(ReadWholeFile(*dos, path)) << path;
  }
}

}  // namespace
}  // namespace kavalon
