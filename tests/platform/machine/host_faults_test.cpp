#include "tests/support/machine/host_faults.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/posix/file_io.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {
namespace {

Descriptor NewFile(const TempFolder& folder) {
  return Descriptor(open((folder.Path() / "file").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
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

}  // namespace
}  // namespace kavalon
