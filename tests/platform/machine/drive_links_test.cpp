#include <fcntl.h>
#include <gmock/gmock.h>

#include "base/dos_path.h"
#include "platform/dos/files.h"
#include "platform/posix/file_io.h"
#include "tests/support/machine/temp_folder.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

// A watched folder D: with links in every direction, beside another watched folder E:, an image's mount
// point at mnt/A and a folder outside every drive. Nothing is mounted: the way along a link is worked out
// beneath the mounts in any case.
class DriveLinksTest : public testing::Test {
 protected:
  DriveLinksTest() {
    WriteHostFile(root / "GAMES/IN.EXE", AsBytes("inside"));
    WriteHostFile(outside / "EVIL.COM", AsBytes("evil"));
    WriteHostFile(outside / "deep/DEEP.EXE", AsBytes("deep"));
    WriteHostFile(other / "E.COM", AsBytes("other"));
    fs::create_directories(machine.Folder() / "mnt/A");
    for (const auto& [name, target] : LINKS) fs::create_symlink(target, root / name);
    fs::create_symlink(root / "GAMES/IN.EXE", root / "absolute.exe");
    fs::create_directory_symlink(outside, outside / "loop");
    fs::create_symlink("nowhere", outside / "gone.com");
    links = std::make_shared<const DriveLinks>(
        0, std::vector{WatchedPlace::Of(root, true), WatchedPlace::Of(other, true),
                       WatchedPlace::Of(machine.Folder() / "mnt/A", false)});
  }

  LinkView Show(const fs::path& folder, const std::string& name, bool beyondLink = false) {
    const Descriptor directory(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return links->Show(directory.Get(), name, beyondLink);
  }

  static constexpr std::pair<const char*, const char*> LINKS[] = {
      {"inside.exe", "GAMES/IN.EXE"},
      {"renamed.com", "GAMES/IN.EXE"},
      {"games.com", "GAMES"},
      {"chain.bin", "renamed.com"},
      {"back.exe", "../d/GAMES/IN.EXE"},
      {"chain.exe", "inside.exe"},
      {"file.com", "../outside/EVIL.COM"},
      {"folder", "../outside"},
      {"deeper", "../outside/deep"},
      {"chain.com", "file.com"},
      {"up", ".."},
      {"dangling.com", "nowhere.com"},
      {"self", "self"},
      {"other.com", "../e/E.COM"},
      {"image.exe", "../mnt/A/GAME.EXE"},
      {"image out.com", "../mnt/A/../../outside/EVIL.COM"},
      {"past.exe", "folder/../GAMES/IN.EXE"},
  };

  TempMachine machine;
  const fs::path root = machine.AddFolderDrive('D');
  const fs::path other = machine.AddFolderDrive('E');
  const fs::path outside = machine.Folder() / "outside";
  std::shared_ptr<const DriveLinks> links;
};

// Where the kernel's way stays in the watched drives a link is a link; where it would leave them it is
// what it points to; and it is not there where neither is safe.
TEST_F(DriveLinksTest, EachLinkIsALinkOnlyWhereTheKernelStaysInTheWatchedDrives) {
  const std::pair<const char*, LinkShown> cases[] = {
      {"inside.exe", LinkShown::AS_LINK},
      {"absolute.exe", LinkShown::AS_LINK},
      // The kernel would open these under the name of a file of another kind.
      {"renamed.com", LinkShown::AS_TARGET},
      {"chain.bin", LinkShown::AS_TARGET},
      {"games.com", LinkShown::AS_LINK},
      {"back.exe", LinkShown::AS_LINK},
      {"chain.exe", LinkShown::AS_LINK},
      {"file.com", LinkShown::AS_TARGET},
      {"folder", LinkShown::AS_TARGET},
      {"deeper", LinkShown::AS_TARGET},
      {"chain.com", LinkShown::AS_TARGET},
      {"up", LinkShown::AS_TARGET},
      {"dangling.com", LinkShown::AS_LINK},
      {"self", LinkShown::ABSENT},
      {"other.com", LinkShown::AS_LINK},
      {"image.exe", LinkShown::AS_LINK},
      {"image out.com", LinkShown::ABSENT},
      {"past.exe", LinkShown::ABSENT},
  };
  for (const auto& [name, shown] : cases) {
    const LinkView view = Show(root, name);
    EXPECT_EQ(view.shown, shown) << name;
    EXPECT_EQ(view.target.Get() >= 0, shown == LinkShown::AS_TARGET) << name;
  }
  EXPECT_EQ(ReadHostText(Show(root, "chain.com").target.ProcPath()), "evil");
  // The hook learns the name that the kernel would have opened, which the program may mean as well.
  EXPECT_EQ(Show(root, "chain.bin").targetName, "IN.EXE");

  // Beyond a link shown as its target, the kernel's ".." is not the folder's own: nothing there is a link.
  EXPECT_EQ(Show(outside, "loop", true).shown, LinkShown::AS_TARGET);
  EXPECT_EQ(Show(outside, "gone.com", true).shown, LinkShown::ABSENT);
  EXPECT_TRUE(links->IsMountPoint(Descriptor(open(machine.Folder().c_str(), O_PATH)).Get(), "d"));
  EXPECT_FALSE(links->IsMountPoint(Descriptor(open(machine.Folder().c_str(), O_PATH)).Get(), "outside"));
}

// The monitor's own drive reaches the same files as its mount, so that it scans and cures what a program
// opens through a link. The scanners' drives show no link at all.
TEST_F(DriveLinksTest, UnderTheMonitorTheDriveReachesWhatTheMountShows) {
  Dos& scanners = machine.TheDos(NameStyle::LONG);
  EXPECT_FALSE(ReadWholeFile(scanners, "D:\\file.com"));
  machine.TheMachine().ShowLinksOf(DRIVE_C + 1, links);
  Dos& monitor = machine.TheDos(NameStyle::LONG);

  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"D:\\file.com", "evil"},
      {"D:\\chain.com", "evil"},
      {"D:\\renamed.com", "inside"},
      {"D:\\folder\\EVIL.COM", "evil"},
      {"D:\\deeper\\DEEP.EXE", "deep"},
      {"D:\\folder\\loop\\EVIL.COM", "evil"},
      {"D:\\up\\outside\\EVIL.COM", "evil"},
      // These the kernel follows to their targets, which have names of their own in the drive.
      {"D:\\inside.exe", std::nullopt},
      {"D:\\dangling.com", std::nullopt},
      {"D:\\past.exe", std::nullopt},
      {"D:\\up\\d\\GAMES\\IN.EXE", std::nullopt},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(ReadWholeFile(monitor, path), text) << path;
  EXPECT_EQ(machine.TheMachine().DosPathOf(root / "folder/deep/DEEP.EXE", NameStyle::LONG),
            "D:\\folder\\deep\\DEEP.EXE");

  const DosFile cured(monitor, "D:\\folder\\EVIL.COM", FileAccess::READ_WRITE);
  ASSERT_TRUE(cured);
  EXPECT_TRUE(cured.WriteAt(0, AsBytes("good")));
  EXPECT_EQ(ReadHostText(outside / "EVIL.COM"), "good");
}

}  // namespace
}  // namespace kavalon
