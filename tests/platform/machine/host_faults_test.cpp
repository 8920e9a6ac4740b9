#include "tests/support/machine/host_faults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/posix/file_io.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

Descriptor NewFile(const TempFolder& folder) {
  return Descriptor(open((folder.Path() / "file").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

Descriptor OpenFolder(const fs::path& path) { return Descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY)); }

// A file's bytes and inode, or none where it has no name.
struct Named {
  std::string text;
  ino_t inode = 0;
  bool operator==(const Named&) const = default;
};

std::optional<Named> NamedAt(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return Named{S_ISDIR(status.st_mode) ? "(folder)" : ReadHostText(path), status.st_ino};
}

void Put(const fs::path& path, std::string_view text) {
  const Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ASSERT_TRUE(WriteFully(file, 0, AsBytes(text)));
  ASSERT_EQ(fsync(file.Get()), 0);
}

TEST(HostFaults, FailOnlyTheCallChosenWhileArmed) {
  const TempFolder folder;
  const Descriptor file = NewFile(folder);
  {
    const ArmedHostFaults faults(HostFault::FAIL, 3, ENOSPC);
    EXPECT_TRUE(WriteFully(file, 0, AsBytes("one")));
    EXPECT_EQ(ftruncate(file.Get(), 2), 0);
    EXPECT_FALSE(faults.HasStruck());
    errno = 0;
    EXPECT_NE(fdatasync(file.Get()), 0);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(faults.HasStruck());
    EXPECT_TRUE(WriteFully(file, 2, AsBytes("x")));
    EXPECT_EQ(faults.Calls(), 4);
  }
  EXPECT_EQ(fsync(file.Get()), 0);
  Bytes bytes(8);
  EXPECT_EQ(ReadFully(file, 0, bytes), 3);
  EXPECT_EQ(ByteView(bytes).Sub(0, 3).AsText(), "onx");
}

TEST(HostFaults, EndTheProcessBeforeTheCallChosen) {
  const TempFolder folder;
  const Descriptor file = NewFile(folder);
  EXPECT_EXIT(
      {
        const ArmedHostFaults faults(HostFault::END_PROCESS, 2);
        WriteFully(file, 0, AsBytes("kept"));
        WriteFully(file, 0, AsBytes("lost"));
      },
      testing::ExitedWithCode(ArmedHostFaults::EXIT_CODE), "");
  Bytes bytes(4);
  EXPECT_EQ(ReadFully(file, 0, bytes), 4);
  EXPECT_EQ(ByteView(bytes).AsText(), "kept");
}

// What was flushed stays; an overwrite since is lost, and of the bytes appended since, the first half is
// kept.
TEST(HostFaults, CutThePowerBeforeTheCallChosen) {
  const TempFolder folder;
  const Descriptor file = NewFile(folder);
  const Descriptor other(open((folder.Path() / "other").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_TRUE(WriteFully(other, 0, AsBytes("whole")));
  EXPECT_EXIT(
      {
        const ArmedHostFaults faults(HostFault::POWER_CUT, 8);
        WriteFully(file, 0, AsBytes("durable"));
        fdatasync(file.Get());
        WriteFully(file, 0, AsBytes("DU"));
        WriteFully(file, 7, AsBytes("appended"));
        WriteFully(other, 0, AsBytes("W"));
        ftruncate(other.Get(), 3);
        fdatasync(other.Get());
        WriteFully(file, 0, AsBytes("never"));
      },
      testing::ExitedWithCode(ArmedHostFaults::EXIT_CODE), "");
  Bytes bytes(32);
  bytes.resize(static_cast<size_t>(ReadFully(file, 0, bytes)));
  EXPECT_EQ(ByteView(bytes).AsText(), "durableappe");
  bytes.resize(32);
  bytes.resize(static_cast<size_t>(ReadFully(other, 0, bytes)));
  EXPECT_EQ(ByteView(bytes).AsText(), "Who");
}

// An open that cuts the file to nothing is a cut like any other: a power cut before the next flush brings
// back what the file held.
TEST(HostFaults, CutThePowerAfterAnOpenCutTheFile) {
  const TempFolder folder;
  Put(folder.Path() / "file", "durable");
  EXPECT_TRUE(EndsInChild(
      2,
      [&] {
        const Descriptor file(open((folder.Path() / "file").c_str(), O_WRONLY | O_TRUNC));
        WriteFully(file, 0, AsBytes("new"));
      },
      HostFault::POWER_CUT));
  EXPECT_EQ(ReadHostText(folder.Path() / "file"), "durable");
}

// A change to a name holds only once its folder is flushed, and a power cut takes back the others, the latest
// first: a file made is gone, a file removed or replaced comes back as the same file with what its last
// flush kept, and a folder made goes with what was made in it.
TEST(HostFaults, CutThePowerBeforeAFolderIsFlushedAndItsNamesAreTakenBack) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> work;
    // The names that change, and what each holds after the cut; none for a name that is gone.
    std::vector<std::pair<std::string, std::optional<std::string>>> after;
  } cases[] = {
      {"a file made and flushed",
       [](const fs::path& at) { Put(at / "new", "flushed"); },
       {{"new", std::nullopt}}},
      {"a file made, in a folder flushed since",
       [](const fs::path& at) {
         Put(at / "new", "flushed");
         fsync(OpenFolder(at).Get());
         const Descriptor file(open((at / "new").c_str(), O_RDWR));
         WriteFully(file, 0, AsBytes("FL"));
       },
       {{"new", "flushed"}}},
      {"a file removed after a write",
       [](const fs::path& at) {
         const Descriptor file(open((at / "one").c_str(), O_RDWR));
         WriteFully(file, 0, AsBytes("lost"));
         unlink((at / "one").c_str());
       },
       {{"one", "one"}}},
      {"a rename over another file, and a file made under the old name",
       [](const fs::path& at) {
         rename((at / "one").c_str(), (at / "two").c_str());
         Put(at / "one", "new one");
       },
       {{"one", "one"}, {"two", "two"}}},
      {"a rename that the folder's flush made durable, then a removal",
       [](const fs::path& at) {
         renameat2(AT_FDCWD, (at / "one").c_str(), AT_FDCWD, (at / "three").c_str(), RENAME_NOREPLACE);
         fsync(OpenFolder(at).Get());
         unlinkat(AT_FDCWD, (at / "two").c_str(), 0);
       },
       {{"one", std::nullopt}, {"three", "one"}, {"two", "two"}}},
      {"a folder made, with a file in it that was flushed with it",
       [](const fs::path& at) {
         mkdir((at / "made").c_str(), 0700);
         Put(at / "made" / "inner", "inner");
         fsync(OpenFolder(at / "made").Get());
       },
       {{"made", std::nullopt}}},
      {"a move to another folder that only that one's flush holds",
       [](const fs::path& at) {
         rename((at / "one").c_str(), (at / "folder" / "one").c_str());
         fsync(OpenFolder(at / "folder").Get());
       },
       {{"one", "one"}, {"folder/one", std::nullopt}}},
      {"a folder removed",
       [](const fs::path& at) { unlinkat(AT_FDCWD, (at / "empty").c_str(), AT_REMOVEDIR); },
       {{"empty", "(folder)"}}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const TempFolder folder;
    const fs::path& at = folder.Path();
    Put(at / "one", "one");
    Put(at / "two", "two");
    fs::create_directory(at / "folder");
    fs::create_directory(at / "empty");
    std::map<std::string, std::optional<Named>> before;
    for (const auto& [name, text] : each.after) before[name] = NamedAt(at / name);
    EXPECT_EXIT(
        {
          const ArmedHostFaults faults(HostFault::POWER_CUT, 1000);
          each.work(at);
          for (;;) fsync(-1);
        },
        testing::ExitedWithCode(ArmedHostFaults::EXIT_CODE), "");
    for (const auto& [name, text] : each.after) {
      const std::optional<Named> now = NamedAt(at / name);
      EXPECT_EQ(now ? std::optional(now->text) : std::nullopt, text) << name;
      // What was there before comes back as the same file.
      if (now && before[name] && now->text == before[name]->text && now->text != "(folder)") {
        EXPECT_EQ(now->inode, before[name]->inode) << name;
      }
    }
  }
}

// Name changes are counted as crash points, and fail as other calls do; where no power cut strikes they hold,
// and the layer leaves nothing of its own in the temporary folder.
TEST(HostFaults, NamesChangeAsCallsFailOrHold) {
  const TempFolder folder;
  const fs::path& at = folder.Path();
  Put(at / "one", "one");
  const fs::path temp = at / "temp";
  fs::create_directory(temp);
  const char* const formerTemp = getenv("TMPDIR");
  const std::string kept = formerTemp ? formerTemp : "";
  setenv("TMPDIR", temp.c_str(), 1);
  {
    const ArmedHostFaults faults(HostFault::FAIL, 2, EROFS);
    EXPECT_EQ(rename((at / "one").c_str(), (at / "two").c_str()), 0);
    errno = 0;
    EXPECT_NE(mkdir((at / "made").c_str(), 0700), 0);
    EXPECT_EQ(errno, EROFS);
    // An open that makes nothing is not counted.
    EXPECT_TRUE(Descriptor(open((at / "two").c_str(), O_RDWR | O_CREAT, 0600)));
    EXPECT_TRUE(Descriptor(open((at / "three").c_str(), O_RDWR | O_CREAT, 0600)));
    EXPECT_EQ(faults.Calls(), 3);
  }
  EXPECT_FALSE(EndsInChild(
      100, [&] { unlink((at / "three").c_str()); }, HostFault::POWER_CUT));
  EXPECT_TRUE(EndsInChild(
      2,
      [&] {
        unlink((at / "two").c_str());
        fsync(-1);
      },
      HostFault::POWER_CUT));
  if (formerTemp)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_FALSE(fs::exists(at / "one"));
  EXPECT_FALSE(fs::exists(at / "made"));
  EXPECT_FALSE(fs::exists(at / "three"));
  EXPECT_EQ(ReadHostText(at / "two"), "one");
  EXPECT_TRUE(fs::is_empty(temp));
}

// A file's time, mode and one extended attribute, as a power cut may leave them.
struct Metadata {
  time_t modified = 0;
  mode_t mode = 0;
  std::optional<std::string> attribute;
  bool operator==(const Metadata&) const = default;
};

constexpr const char* ATTRIBUTE = "user.kept";

Metadata MetadataOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  std::array<char, 64> text{};
  const ssize_t length = getxattr(path.c_str(), ATTRIBUTE, text.data(), text.size());
  return {status.st_mtime, status.st_mode & ALLPERMS,
          length < 0 ? std::nullopt : std::optional(std::string(text.data(), length))};
}

void SetTime(int file, time_t modified) {
  const std::array<timespec, 2> times = {timespec{.tv_nsec = UTIME_OMIT}, timespec{.tv_sec = modified}};
  futimens(file, times.data());
}

// A file's times, mode and extended attributes hold only once an fsync of it has made them durable: a data
// flush does not, and a power cut sets them back to what that fsync held, or to what they were when first
// set since.
TEST(HostFaults, CutThePowerBeforeAFileIsFlushedAndItsMetadataIsSetBack) {
  const struct {
    const char* name;
    std::function<void(const fs::path&, int)> work;
    HostFault cut;
    Metadata after;
  } cases[] = {
      {"set through the descriptor, with a data flush",
       [](const fs::path& /*at*/, int file) {
         SetTime(file, 2000);
         fchmod(file, 0400);
         fsetxattr(file, ATTRIBUTE, "new", 3, 0);
         fdatasync(file);
       },
       HostFault::POWER_CUT,
       {1000, 0600, "old"}},
      {"set through the path, the attribute twice, in a cut that spares other files' bytes",
       [](const fs::path& at, int /*file*/) {
         const std::array<timespec, 2> times = {timespec{.tv_nsec = UTIME_OMIT}, timespec{.tv_sec = 2000}};
         utimensat(AT_FDCWD, (at / "file").c_str(), times.data(), 0);
         lremovexattr((at / "file").c_str(), ATTRIBUTE);
         fchmodat(AT_FDCWD, (at / "file").c_str(), 0400, 0);
         setxattr((at / "file").c_str(), ATTRIBUTE, "new", 3, 0);
       },
       HostFault::POWER_CUT_AFTER_WRITE_BACK,
       {1000, 0600, "old"}},
      {"set, flushed, and set again",
       [](const fs::path& at, int file) {
         SetTime(file, 2000);
         lsetxattr((at / "file").c_str(), ATTRIBUTE, "new", 3, 0);
         fsync(file);
         SetTime(file, 3000);
         fchmod(file, 0400);
         removexattr((at / "file").c_str(), ATTRIBUTE);
       },
       HostFault::POWER_CUT_ODD_PAGES_WRITTEN_BACK,
       {2000, 0600, "new"}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const TempFolder folder;
    Put(folder.Path() / "file", "bytes");
    const Descriptor file(open((folder.Path() / "file").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(fsetxattr(file.Get(), ATTRIBUTE, "old", 3, 0), 0);
    SetTime(file.Get(), 1000);
    EXPECT_TRUE(EndsInChild(
        1000,
        [&] {
          each.work(folder.Path(), file.Get());
          for (;;) fsync(-1);
        },
        each.cut));
    EXPECT_EQ(MetadataOf(folder.Path() / "file"), each.after);
  }
}

// They are crash points, and fail as other calls do, doing nothing.
TEST(HostFaults, MetadataChangesAreCountedAndFail) {
  const TempFolder folder;
  Put(folder.Path() / "file", "bytes");
  const Descriptor file(open((folder.Path() / "file").c_str(), O_RDWR | O_CLOEXEC));
  SetTime(file.Get(), 1000);
  {
    const ArmedHostFaults faults(HostFault::FAIL, 2, EROFS);
    EXPECT_EQ(fchmod(file.Get(), 0400), 0);
    errno = 0;
    EXPECT_NE(fsetxattr(file.Get(), ATTRIBUTE, "new", 3, 0), 0);
    EXPECT_EQ(errno, EROFS);
    SetTime(file.Get(), 2000);
    EXPECT_EQ(faults.Calls(), 3);
  }
  EXPECT_EQ(MetadataOf(folder.Path() / "file"), (Metadata{2000, 0400, std::nullopt}));
}

}  // namespace
}  // namespace kavalon
