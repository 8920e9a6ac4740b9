// A host folder with no room left, as a full disk has: by bytes, or by inodes.
//
//   EXPECT_TRUE(PassesInChild([&] {
//     FillFolder(machine.Folder(), NoRoom::INODES);  // for good, in this child alone
//     ...                                            // the work under test, and its EXPECTs
//   }));
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kavalon {

enum class NoRoom { BYTES, INODES };

// For a test over both.
inline std::string NameOfRoom(const testing::TestParamInfo<NoRoom>& room) {
  return room.param == NoRoom::INODES ? "ByInodes" : "ByBytes";
}

// In a mount namespace of this process's own, the folder becomes a small file system of its own that then
// fills up. The files that it held are copied in; the folders in it are bound in from where they are, and
// keep their room, so that only what is made in the folder itself finds none. Once done it cannot be undone,
// so it is only for a process made for it. Throws when it cannot be done.
void FillFolder(const std::filesystem::path& folder, NoRoom room);

// Runs the work in a child process, whose test failures it prints. True when it ended with none.
bool PassesInChild(const std::function<void()>& work);

}  // namespace kavalon
