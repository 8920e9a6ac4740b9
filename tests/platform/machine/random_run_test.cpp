// The same random operations on a folder and on an image, with mtools and fsck.fat as the judges.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "base/dos_path.h"
#include "base/format.h"
#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

// Draws operations from a seeded generator and turns each result into text. Two runs with the same
// seed do the same things only while their results agree, because UseFile returns early, with
// fewer draws, when a file does not open. After a first difference the runs are no longer
// comparable.
class RandomRun {
 public:
  RandomRun(Dos& dos, char letter, unsigned seed) : dos_(dos), root_{letter, ':', '\\'}, random_(seed) {}

  // What a program would see of one operation.
  std::string Step() {
    // One time in four the path is a directory, so files are also opened, renamed and deleted
    // where a directory stands. All three paths are drawn whatever the operation.
    const std::string path = Pick(4) == 0 ? DirectoryPath() : JoinPath(DirectoryPath(), FileName());
    const std::string other = JoinPath(DirectoryPath(), Pick(4) == 0 ? DirectoryName() : FileName());
    const std::string directory = DirectoryPath();
    switch (Pick(12)) {
      case 0: return Outcome(dos_.MakeDirectory(directory));
      case 1: return Outcome(dos_.RemoveDirectory(directory));
      case 2:
      case 3: return Outcome(dos_.Rename(path, other));
      case 4: return Outcome(dos_.Delete(path));
      // Gives 0, 2, 4 or 6: hidden, system, both or neither, and never read-only, which is 1.
      case 5: return Outcome(dos_.SetAttributes(JoinPath(directory, FileName()), Pick(4) * 2));
      default: return UseFile(path);
    }
  }

 private:
  int Pick(int count) { return static_cast<int>(random_() % count); }

  std::string FileName() {
    // Some names differ only in case and so mean the same file, and some share the start from
    // which a short alias is made. A long name takes one slot per 13 characters: "Thirteen.char"
    // fills one exactly, and the last name's 45 need four.
    static const char* names[] = {"A.COM",
                                  "a.com",
                                  "game.exe",
                                  "Readme",
                                  "Thirteen.char",
                                  "Long file name 1.txt",
                                  "Long file name 2.txt",
                                  "caf\xE9.doc",
                                  ".profile",
                                  "v1.2.3 of a name that takes four slots.tar.gz"};
    return names[Pick(std::size(names))];
  }
  std::string DirectoryName() { return std::array{"DOS", "Old Games", "x"}[Pick(3)]; }
  std::string DirectoryPath() {
    std::string path = root_;
    for (int depth = Pick(3); depth > 0; --depth) path = JoinPath(path, DirectoryName());
    return path;
  }

  std::string Outcome(bool done) {
    return done ? "done" : Format("error %d", static_cast<int>(dos_.LastError()));
  }

  std::string UseFile(const std::string& path) {
    Bytes bytes(1 + Pick(2500));
    std::generate(bytes.begin(), bytes.end(), [this] { return Pick(256); });
    const DosFile file(dos_, path, FileAccess::READ_WRITE, static_cast<OpenAction>(Pick(4)));
    if (!file) return Outcome(false);
    // The offset goes up to 2 * 2048 = 4096 and may lie past the end of the file. What then fills
    // the gap is part of the text returned below, so both drives must agree on it.
    std::string seen = Outcome(file.WriteAt(Pick(3) * Pick(2049), bytes));
    // Sizes are a multiple of 512 or one byte more, from 0 to 4097, which tries both sides of a
    // sector boundary.
    if (Pick(3) == 0) seen += Outcome(file.Truncate(Pick(9) * 512 + Pick(2)));
    // A drawn time replaces the one from the clock, which could differ between the two drives.
    dos_.SetFileTime(file.Handle(), DosTimestamp::From({{1990 + Pick(20), 1, 15}, {12, Pick(60), 0}}));
    return seen + ReadWholeFile(dos_, path).value_or("unreadable");
  }

  Dos& dos_;
  std::string root_;
  std::mt19937 random_;
};

using Tree = std::map<std::string, std::string>;

Tree HostTree(const fs::path& root) {
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    tree[entry.path().lexically_relative(root)] = entry.is_directory() ? "/" : ReadHostText(entry);
  }
  return tree;
}

// Keys drop the drive letter with substr(2), so trees of different drives can be compared. The
// archive bit is left out, and only files are entered, not directories.
Tree AttributesAndTimes(Dos& dos, const std::string& root) {
  Tree tree;
  WalkDirectories(dos, root, [&](const WalkedDirectory& directory) {
    const DirectoryListing listing = ListDirectory(dos).value();
    for (const std::string& name : listing.files) {
      const FileStatus status = dos.Status(name).value();
      tree[JoinPath(directory.path.substr(2), name)] =
          Format("%x %x", status.attributes & ~ATTRIBUTE_ARCHIVE, status.time.packed);
    }
    return listing.subdirectories;
  });
  return tree;
}

class RandomOperations : public testing::TestWithParam<DiskFormat> {};

TEST_P(RandomOperations, LeaveOnAnImageWhatTheyLeaveInAFolder) {
  TempMachine machine;
  const char letter = GetParam() == DiskFormat::HARD_DISK_40MB ? 'D' : 'A';
  const fs::path folder = machine.AddFolderDrive('F');
  const TestImage image = machine.AddImageDrive(letter, GetParam());
  const std::unique_ptr<Dos> folderDos = machine.TheMachine().NewDos(NameStyle::LONG);
  Dos& imageDos = machine.TheDos(NameStyle::LONG);
  // Each format has its own fixed sequence, so a failure at some step can be repeated.
  const auto seed = static_cast<unsigned>(GetParam());
  RandomRun inFolder(*folderDos, 'F', seed);
  RandomRun onImage(imageDos, letter, seed);
  // This must stop at the first difference, as the steps after it would no longer match.
  for (int step = 0; step < 1500; ++step) ASSERT_EQ(onImage.Step(), inFolder.Step()) << "step " << step;

  EXPECT_EQ(image.Faults(), "");
  if (HostKeepsAttributes()) {
    EXPECT_EQ(AttributesAndTimes(imageDos, {letter, ':', '\\'}), AttributesAndTimes(*folderDos, "F:\\"));
  }
  const TempFolder copy;
  // mcopy reads the image independently of the drive under test.
  image.Tool("mcopy", {"-s", "::*", copy.Path()});
  const Tree expected = HostTree(folder);
  // Two empty trees would be equal as well, so the run must have left something behind.
  EXPECT_GT(expected.size(), 10);
  EXPECT_TRUE(HostTree(copy.Path()) == expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, RandomOperations,
                         testing::Values(DiskFormat::DISKETTE_360, DiskFormat::DISKETTE_1440,
                                         DiskFormat::HARD_DISK_40MB));

TEST(SharedImage, StaysSoundUnderSeveralProgramsAndThreads) {
  TempMachine machine;
  const TestImage image = machine.AddImageDrive('A', DiskFormat::DISKETTE_1440);
  std::string error;
  // A second machine shares nothing with the first but the file, just as a second process.
  const std::unique_ptr<Machine> second = Machine::Open({.machineFolder = machine.Folder()}, error);
  std::vector<std::thread> threads;
  // Two threads on each machine cover sharing within a process and, through the file alone,
  // between processes.
  for (Machine* each : {&machine.TheMachine(), &machine.TheMachine(), second.get(), second.get()}) {
    // Each thread makes its own Dos, and the number of threads so far gives it a seed of its own,
    // 0 to 3.
    threads.emplace_back([each, seed = threads.size()] {
      const std::unique_ptr<Dos> dos = each->NewDos(NameStyle::LONG);
      RandomRun run(*dos, 'A', seed);
      // Results are ignored, since the other threads change the same files in between. Only the
      // soundness of the image is judged, once all have joined.
      for (int step = 0; step < 500; ++step) run.Step();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(image.Faults(), "");
}

}  // namespace
}  // namespace kavalon
