// Any image as a drive: listed, read, and then written in every way.
#include "base/dos_path.h"
#include "platform/dos/directory_walk.h"
#include "platform/dos/files.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/input.h"
#include "tests/fuzz/harness/machines.h"

namespace kavalon::fuzz {
namespace {

// Just large enough for FAT16.
constexpr size_t HARD_DISK_SECTORS = 4300;
// Cross-linked directories can make a small image hold a tree of any size.
constexpr size_t MOST_PATHS = 12;
// The length comes from the image and can be anything, so it must not decide how much memory is
// taken.
constexpr int32_t MOST_READ = 20000;

struct Tree {
  std::vector<std::string> files;
  std::vector<std::string> directories;
};

Bytes EmptyImage(bool isHardDisk) {
  const TempFolder folder;
  const std::filesystem::path path = folder.Path() / "image";
  if (!isHardDisk) return ReadHostFile(TestImage(path, DiskFormat::DISKETTE_360).Path());
  Bytes image(HARD_DISK_SECTORS * SECTOR_SIZE);
  // The first partition entry: active, type 4, from sector 1, with 4299 sectors. The word fills
  // the lower half of a 32-bit field whose upper half stays 0.
  ByteSpan(image).Put(
      0x1BE, Joined({Bytes{0x80, 0, 2, 0, 4, 3, 17, 62, 1, 0, 0, 0}, WordOf(HARD_DISK_SECTORS - 1)}));
  ByteSpan(image).SetU16(0x1FE, 0xAA55);
  WriteHostFile(path, image);
  // The offset of 1 sector must agree with the partition's start above, and --invariant gives the
  // same image in each run.
  RunTool({{"mkfs.fat", "--invariant", "-F16", "-s1", "-r32", "-a", "--offset=1", path}});
  return ReadHostFile(path);
}

Tree ListTree(Dos& dos, int drive) {
  Tree tree;
  WalkDirectories(dos, RootOf(drive), [&](const WalkedDirectory& directory) {
    std::optional<std::vector<std::string>> subdirectories;
    // From twelve directories on, the walk gets an empty optional instead of a list. A directory
    // is stored before its subdirectories are handed over, so parents stand ahead of their
    // children.
    if (tree.directories.size() == MOST_PATHS) return subdirectories;
    tree.directories.push_back(directory.path);
    const DirectoryListing listing = ListDirectory(dos).value_or(DirectoryListing{});
    for (const std::string& name : listing.files) {
      if (tree.files.size() < MOST_PATHS) tree.files.push_back(JoinPath(directory.path, name));
    }
    return subdirectories = listing.subdirectories;
  });
  return tree;
}

void Read(Dos& dos, const std::string& path) {
  dos.Status(path);
  const DosFile file(dos, path, FileAccess::READ);
  if (!file) return;
  // A negative length gives an empty buffer, and one of 50000 gives 20000 bytes; the second read
  // then starts at 30000 and ends with the file.
  Bytes buffer(std::clamp(file.Length(), 0, MOST_READ));
  file.ReadAt(0, buffer);
  file.ReadAt(file.Length() - static_cast<int32_t>(buffer.size()), buffer);
  dos.ReadPastEnd(file.Handle(), ByteSpan(buffer).Sub(0, 30));
}

void Change(Dos& dos, const std::string& path) {
  const Bytes written(1500, 'w');
  // Comes before the opening, since DOS refuses to open a read-only file for writing.
  dos.SetAttributes(path, ATTRIBUTE_NORMAL);
  const DosFile file(dos, path, FileAccess::READ_WRITE);
  if (!file) return;
  const int32_t length = file.Length();
  // A file of 1100 bytes is written from 550 on and grows to 2050. Writing or reading may fail on
  // a damaged image or a full disk; only a read that succeeds has to match.
  if (file.WriteAt(length / 2, written)) {
    Bytes read(written.size());
    Require(!file.ReadAt(length / 2, read) || read == written, "what was written is read back");
  }
  file.Truncate(length / 3);
  dos.SetFileTime(file.Handle(), {0x1F186000});
}

// Needs at least one directory, as it takes the last one. Most results are ignored because a call
// may fail on a damaged image.
void Rearrange(Dos& dos, const Tree& tree) {
  for (const std::string& directory : tree.directories) {
    const std::string made = JoinPath(directory, "NEW");
    dos.MakeDirectory(made);
    ReplaceWholeFile(dos, JoinPath(directory, "A new file with a long name.text"), "new");
    dos.Rename(directory, directory + "2");
    // Named back at once, so that the paths in the tree still fit for the steps that follow.
    dos.Rename(directory + "2", directory);
    dos.RemoveDirectory(made);
  }
  for (const std::string& file : tree.files) {
    const std::string moved = JoinPath(tree.directories.back(), "MOVED.COM");
    // Deletes under whichever name the file now has, which frees MOVED.COM for the next one.
    DeleteFileForce(dos, dos.Rename(file, moved) ? moved : file);
  }
  dos.RemoveDirectory(tree.directories.back());
}

}  // namespace

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const bool isHardDisk : {false, true}) {
    TempMachine machine;
    const std::string root = isHardDisk ? "D:\\" : "A:\\";
    const auto path = machine.AddImageDrive(root[0], EmptyImage(isHardDisk));
    machine.Put(root + "GAME.COM", Bytes(1100));
    machine.Put(root + "Games of old\\A program with a long name.exe", Bytes(2500));
    // So many that one more with a long name needs another cluster on the hard disk.
    for (char name = 'A'; name <= 'L'; ++name) machine.Put(root + "Games of old\\DEEP\\" + name, {});
    const Bytes image = ReadHostFile(path);
    for (const bool hasLongNames : {false, true}) {
      // Compared with zeros, as TryInput starts from an empty image; only sectors that hold
      // something go into the seed.
      seeds.push_back(Joined({Bytes{isHardDisk, hasLongNames}, WordOf(image.size() / SECTOR_SIZE),
                              ChangedSectors(image, Bytes(image.size()))}));
    }
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  Input input(bytes);
  const char letter = input.Flag() ? 'C' : 'A';
  const NameStyle style = input.Flag() ? NameStyle::LONG : NameStyle::SHORT;
  const size_t size = input.Word() * SECTOR_SIZE;

  const InsertedImage image(letter, {}, size, TakeChangedSectors(input, size));

  const std::unique_ptr<Dos> program = image.TheMachine().NewDos(style);
  Dos& dos = *program;
  const int drive = letter - 'A';
  dos.VolumeLabel(drive);
  dos.FreeBytes(drive);
  const Tree tree = ListTree(dos, drive);
  for (const std::string& file : tree.files) Read(dos, file);
  // Must stand before the first Change, while nothing has been written yet.
  Require(image.IsUntouched(), "listing and reading change no byte");

  for (const std::string& file : tree.files) Change(dos, file);
  if (!tree.directories.empty()) Rearrange(dos, tree);
  Require(image.HasItsSize(), "an image never changes size");
}

}  // namespace kavalon::fuzz
