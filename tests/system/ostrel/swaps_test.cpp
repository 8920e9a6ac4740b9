// Programs that swap an infected file in under a program's name as fast as they can, while others open that
// name. Whatever the timing, an open gives the bytes that were scanned: clean ones, or none.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

constexpr int SWAPPERS = 4;
constexpr int READERS = 6;
constexpr std::chrono::seconds RUN(3);
// Fewer swaps than this would show little. On a busy machine, where a swap through the mount takes far
// longer, the run goes on past RUN until the swaps have come to this many, and both clean and refused opens
// have been seen, for as long as LONGEST_RUN.
constexpr int FEWEST_SWAPS = 100;
constexpr std::chrono::seconds LONGEST_RUN(12);
constexpr const char* TARGET = "T.COM";

// A file of its own, new each time, so that no swap ever writes into a file that a reader may have open.
bool PutNew(const fs::path& path, ByteView bytes) {
  unlink(path.c_str());
  const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  return file && WriteFully(file, 0, bytes);
}

// One swap under the target's name, in `folder`, by the swapper's own names.
using Swap = bool (*)(const fs::path& folder, int swapper, ByteView bytes);

// The file is written under a name that is not watched, then renamed over the target.
bool WriteAndRename(const fs::path& folder, int swapper, ByteView bytes) {
  const fs::path draft = folder / ("w" + std::to_string(swapper) + ".tmp");
  return PutNew(draft, bytes) && rename(draft.c_str(), (folder / TARGET).c_str()) == 0;
}

// ln i.tmp0 i.new; mv i.new T.COM
bool LinkAndRename(const fs::path& folder, int swapper, ByteView bytes) {
  const std::string own = std::to_string(swapper);
  const fs::path source = folder / ("i" + own + ".tmp0");
  const fs::path linked = folder / ("i" + own + ".new");
  return PutNew(source, bytes) && link(source.c_str(), linked.c_str()) == 0 &&
         rename(linked.c_str(), (folder / TARGET).c_str()) == 0;
}

// The file comes under the target's name and leaves it again for one that is not watched, so that the name
// that a reader looked up may be gone before its open. Another swapper may have taken it away first.
bool RenameInAndAway(const fs::path& folder, int swapper, ByteView bytes) {
  const fs::path draft = folder / ("a" + std::to_string(swapper) + ".tmp");
  const fs::path target = folder / TARGET;
  return PutNew(draft, bytes) && rename(draft.c_str(), target.c_str()) == 0 &&
         (rename(target.c_str(), draft.c_str()) == 0 || errno == ENOENT);
}

// The same, but the name is looked up once the file has settled, so that the kernel keeps it for a moment and
// opens by it need no lookup of their own, and then it is taken away and given back again and again.
bool RenameAwayAfterALookup(const fs::path& folder, int swapper, ByteView bytes) {
  constexpr std::chrono::milliseconds SETTLING{30};
  constexpr int RENAMES = 200;
  const fs::path draft = folder / ("a" + std::to_string(swapper) + ".tmp");
  const fs::path target = folder / TARGET;
  if (!PutNew(draft, bytes) || rename(draft.c_str(), target.c_str()) != 0) return false;
  std::this_thread::sleep_for(SETTLING);
  struct stat status {};
  stat(target.c_str(), &status);
  for (int turn = 0; turn < RENAMES; ++turn) {
    if (rename(target.c_str(), draft.c_str()) != 0 || rename(draft.c_str(), target.c_str()) != 0) break;
  }
  return rename(target.c_str(), draft.c_str()) == 0 || errno == ENOENT;
}

// What the swappers and the readers did while they ran side by side.
struct Tally {
  int swaps = 0, failedSwaps = 0, refused = 0, cleanReads = 0, infectedReads = 0;
  int Reads() const { return refused + cleanReads + infectedReads; }
};

class OstrelSwapTest : public OstrelTest {
 protected:
  // Only bytes of the clean file, each in its place. The kernel may still hold the length of the file that
  // had the name a moment before, and give less, or zeros for what lies past the end: no byte of another
  // file.
  bool IsClean(const Bytes& bytes) const {
    for (size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != (at < clean.size() ? clean[at] : 0)) return false;
    }
    return true;
  }

  // Swaps the clean and the infected file in turn under the target's name in `folder`, while readers open
  // `read`, for a bounded time at full speed.
  Tally SwapWhileReading(const fs::path& folder, const fs::path& read, Swap swap) {
    std::atomic<bool> done = false;
    std::atomic<int> swaps = 0, failedSwaps = 0, refused = 0, cleanReads = 0, infectedReads = 0;
    std::vector<std::thread> threads;
    for (int swapper = 0; swapper < SWAPPERS; ++swapper) {
      threads.emplace_back([&, swapper] {
        for (int turn = 0; !done; ++turn) {
          ++(swap(folder, swapper, turn % 2 == 0 ? infected : clean) ? swaps : failedSwaps);
        }
      });
    }
    for (int reader = 0; reader < READERS; ++reader) {
      threads.emplace_back([&] {
        while (!done) {
          const std::optional<Bytes> bytes = OpenAndRead(read);
          ++(!bytes ? refused : IsClean(*bytes) ? cleanReads : infectedReads);
        }
      });
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(RUN);
    const auto isShort = [&] { return swaps <= FEWEST_SWAPS || cleanReads == 0 || refused == 0; };
    while (isShort() && std::chrono::steady_clock::now() - start < LONGEST_RUN) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done = true;
    for (std::thread& thread : threads) thread.join();
    return {swaps, failedSwaps, refused, cleanReads, infectedReads};
  }
};

struct SwapCase {
  const char* name;
  Swap swap;
  bool throughTheMount;  // else beneath it, in a folder outside the drive that a link of the drive leads to
};

constexpr SwapCase SWAPS[] = {
    {"WriteAndRenameOutside", WriteAndRename, false},
    {"LinkAndRenameOutside", LinkAndRename, false},
    {"LinkAndRenameThroughTheMount", LinkAndRename, true},
    {"RenameInAndAwayThroughTheMount", RenameInAndAway, true},
    {"RenameAwayAfterALookupThroughTheMount", RenameAwayAfterALookup, true},
};

class Swaps : public OstrelSwapTest,
              public testing::WithParamInterface<std::tuple<SwapCase, SilentOperation>> {};

TEST_P(Swaps, NeverLetAnInfectedReadThrough) {
  const auto& [swapCase, operation] = GetParam();
  const fs::path outside = machine.Folder() / "outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, driveC / "OUT");
  Start(operation.options);
  // Where the swaps are made, and where the readers open the target.
  const fs::path folder = swapCase.throughTheMount ? driveC / "IN" : outside;
  const fs::path read = swapCase.throughTheMount ? folder : driveC / "OUT";
  fs::create_directories(folder);
  ASSERT_TRUE(swapCase.swap(folder, 0, clean));

  const Tally tally = SwapWhileReading(folder, read / TARGET, swapCase.swap);

  EXPECT_EQ(tally.infectedReads, 0) << "of " << tally.Reads() << " reads";
  EXPECT_EQ(tally.failedSwaps, 0);
  // The swaps kept on while the readers opened, and both kinds of open happened. Through the mount, and with
  // other tests beside it, a swap takes far longer than beneath it.
  EXPECT_GT(tally.swaps, FEWEST_SWAPS);
  EXPECT_GT(tally.cleanReads, 0);
  EXPECT_GT(tally.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Ostrel, Swaps, EachInBothOperations(SWAPS), CaseAndOperationName());

// The folder that holds the target is put aside and a new one, with the file already in it, takes its name.
// Another swapper may be quicker at either step, and then this one's folder waits for its next turn.
bool ReplaceFolder(const fs::path& folder, int swapper, ByteView bytes) {
  const std::string own = std::to_string(swapper);
  const fs::path fresh = folder.parent_path() / ("N" + own);
  const fs::path aside = folder.parent_path() / ("O" + own);
  std::error_code ignored;
  fs::remove_all(aside, ignored);
  fs::create_directory(fresh, ignored);
  if (!PutNew(fresh / TARGET, bytes)) return false;
  rename(folder.c_str(), aside.c_str());
  rename(fresh.c_str(), folder.c_str());
  return true;
}

struct ImageSwapCase {
  const char* name;
  Swap swap;
  const char* read;  // the target's path in the drive; another spelling is another name to the kernel
};

// An image has no links, and its mount is the only way to its names, so every swap is made through it.
constexpr ImageSwapCase IMAGE_SWAPS[] = {
    {"WriteAndRename", WriteAndRename, "GAMES/T.COM"},
    {"WriteAndRenameReadByAnotherSpelling", WriteAndRename, "GAMES/t.com"},
    {"ReplaceFolder", ReplaceFolder, "GAMES/T.COM"},
    {"ReplaceFolderReadByAnotherSpelling", ReplaceFolder, "games/T.com"},
};

class ImageSwaps : public OstrelSwapTest,
                   public testing::WithParamInterface<std::tuple<ImageSwapCase, SilentOperation>> {};

TEST_P(ImageSwaps, NeverLetAnInfectedReadThroughNorHarmTheImage) {
  const auto& [swapCase, operation] = GetParam();
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  Start(operation.options);
  const fs::path folder = machine.Folder() / "mnt/A/GAMES";
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_TRUE(PutNew(folder / TARGET, clean));
  const Tally tally = SwapWhileReading(folder, folder.parent_path() / swapCase.read, swapCase.swap);

  EXPECT_EQ(tally.infectedReads, 0) << "of " << tally.Reads() << " reads";
  EXPECT_EQ(tally.failedSwaps, 0);
  EXPECT_GT(tally.swaps, FEWEST_SWAPS);
  EXPECT_GT(tally.cleanReads, 0);
  EXPECT_GT(tally.refused, 0);
  monitor->Stop(SIGTERM);
  EXPECT_EQ(image.Faults(), "");
}

INSTANTIATE_TEST_SUITE_P(Ostrel, ImageSwaps, EachInBothOperations(IMAGE_SWAPS), CaseAndOperationName());

// A program that renames its own file through the mount and opens it again by a descriptor, which looks up no
// name, has it judged by the name that it has now.
TEST_F(OstrelTest, AFileRenamedThroughTheMountIsOpenedAgainByItsNewName) {
  machine.Put("C:\\GAME.EXE", clean);
  Start(SILENT_DENY);
  const Descriptor place(open((driveC / "GAME.EXE").c_str(), O_PATH | O_CLOEXEC));
  ASSERT_TRUE(place);
  ASSERT_EQ(rename((driveC / "GAME.EXE").c_str(), (driveC / "GAME.BIN").c_str()), 0);
  EXPECT_EQ(OpenAndRead(place.ProcPath()), clean);
}

}  // namespace
}  // namespace kavalon
