/*
 * Applies relative or rooted paths to a list of names, and turns the list back into text.
 */
#include "platform/dos/names/absolute_path.h"

#include <algorithm>

#include "base/dos_path.h"

namespace kavalon {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// DOS takes no notice of dots and blanks at the end of a name.
std::string_view WithoutPadding(std::string_view name) {
  const size_t last = name.find_last_not_of(". ");
  // "readme. ." becomes "readme", but a name of nothing except dots and blanks is kept whole.
  return last == std::string_view::npos ? name : name.substr(0, last + 1);
}

}  // namespace

// From A\B, "..\X" leads to A\X, and a leading separator starts again at the root. After false,
// names holds what was left when the path went too high, so it is no longer the old path.
bool AbsolutePath::Follow(std::string_view path) {
  if (!path.empty() && IsSeparator(path.front())) names.clear();
  while (!path.empty()) {
    const std::string_view name(path.begin(), std::find_if(path.begin(), path.end(), IsSeparator));
    path.remove_prefix(std::min(name.size() + 1, path.size()));
    if (name == "..") {
      if (names.empty()) return false;
      names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(WithoutPadding(name));
    }
  }
  return true;
}

bool AbsolutePath::StartsWith(const AbsolutePath& start) const {
  // The sizes are compared first, as std::equal would otherwise read past the shorter list.
  return drive == start.drive && names.size() >= start.names.size() &&
         std::equal(start.names.begin(), start.names.end(), names.begin());
}

std::string AbsolutePath::Text() const {
  std::string text = RootOf(drive);
  for (const std::string& name : names) text.append(name).append("\\");
  if (!names.empty()) text.pop_back();
  return text;
}

}  // namespace kavalon
