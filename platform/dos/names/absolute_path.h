// A path taken apart: a drive and the names that lead down from its root. It cannot hold a way up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavalon {

struct AbsolutePath {
  int drive = 0;
  std::vector<std::string> names;

  // Goes on along a path without a drive letter. False when that leads above the root.
  bool Follow(std::string_view path);
  bool StartsWith(const AbsolutePath& start) const;
  std::string Text() const;

  bool operator==(const AbsolutePath&) const = default;
};

}  // namespace kavalon
