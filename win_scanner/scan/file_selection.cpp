#include "win_scanner/scan/file_selection.h"

#include <algorithm>
#include <array>

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon::mirrow {
namespace {

constexpr std::array<std::string_view, 6> BUILTIN_EXTENSIONS = {".EXE", ".COM", ".OVL",
                                                                ".OVR", ".DOC", ".DOT"};

// The pieces between the stars must occur in order, the first at the start and the last at the end. A text
// may stop short where a star follows, unless all that it has matched since the last star is one character.
bool MatchPattern(std::string_view pattern, std::string_view text) {
  const std::vector<std::string_view> pieces = Split(pattern, '*');
  if (pieces.size() == 1) return pattern == text;
  if (!text.starts_with(pieces.front())) return false;
  text.remove_prefix(pieces.front().size());
  if (text.empty()) return true;
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    if (pieces[i].size() > 1 && text.ends_with(pieces[i])) return true;
    const size_t found = text.find(pieces[i]);
    if (found == std::string_view::npos) return false;
    text.remove_prefix(found + pieces[i].size());
  }
  return text.ends_with(pieces.back());
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  return !pattern.empty() && MatchPattern(ToUpper(pattern), ToUpper(name));
}

bool IsBuiltinExtension(std::string_view name) {
  return std::any_of(BUILTIN_EXTENSIONS.begin(), BUILTIN_EXTENSIONS.end(),
                     [&](std::string_view extension) { return ContainsIgnoringCase(name, extension); });
}

bool InFilesToScanList(const ScanSettings& settings, std::string_view name) {
  return std::any_of(settings.includeFileSpecs.begin(), settings.includeFileSpecs.end(),
                     [&](const std::string& entry) { return WildcardMatch(entry, FileNameOf(name)); });
}

bool InSkipList(const ScanSettings& settings, std::string_view directory, std::string_view name) {
  const auto skips = [&](const std::string& entry) {
    return WildcardMatch(entry, name) || EqualsIgnoringCase(entry, directory) ||
           EqualsIgnoringCase(entry, JoinPath(directory, "*").append(ExtensionOf(name))) ||
           EqualsIgnoringCase(entry, JoinPath(directory, name));
  };
  return std::any_of(settings.excludeFilePaths.begin(), settings.excludeFilePaths.end(), skips);
}

}  // namespace kavalon::mirrow
