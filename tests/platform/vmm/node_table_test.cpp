#include "platform/vmm/mounts/node_table.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "tests/support/machine/temp_folder.h"

namespace kavalon::vmm {
namespace {

namespace fs = std::filesystem;

// Another program swaps two files under one name as fast as it can. Each lookup of the name tells the
// kernel of one of them, and the status that it gives is of that very file.
TEST(NodeTable, ALookupGivesTheStatusOfTheFileThatItFound) {
  // At least so many lookups, while at least so many swaps are made.
  constexpr int LOOKUPS = 20000;
  const TempFolder folder;
  const fs::path named = folder.Path() / "GAME.COM";
  const fs::path other = folder.Path() / "OTHER.COM";
  WriteHostFile(named, Bytes(100));
  WriteHostFile(other, Bytes(200));
  const DriveLinks links(0, {WatchedPlace::Of(folder.Path(), true)});
  NodeTable nodes(Descriptor(open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), links);

  std::atomic<bool> done = false;
  std::atomic<int> swaps = 0;
  std::thread swapper([&] {
    while (!done) swaps += renameat2(AT_FDCWD, named.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
  });
  std::map<fuse_ino_t, std::set<std::pair<ino_t, off_t>>> statusesOfNode;
  for (int lookup = 0; lookup < LOOKUPS || swaps < LOOKUPS; ++lookup) {
    fuse_entry_param entry{};
    if (nodes.Lookup(FUSE_ROOT_ID, "GAME.COM", 1, entry) == 0)
      statusesOfNode[entry.ino].insert({entry.attr.st_ino, entry.attr.st_size});
  }
  done = true;
  swapper.join();
  EXPECT_EQ(statusesOfNode.size(), 2);
  for (const auto& [node, statuses] : statusesOfNode) EXPECT_EQ(statuses.size(), 1) << node;
}

}  // namespace
}  // namespace kavalon::vmm
