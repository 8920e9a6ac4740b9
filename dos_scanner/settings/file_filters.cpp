/*
 * Decides by name alone whether a file is scanned. Names and patterns are first brought to one
 * fixed width, so that a match is a comparison character by character. An exclusion may also name
 * a directory, which is compared from its end by whole components. The comparisons of specs and
 * directories are exact as to case.
 */
#include "dos_scanner/settings/file_filters.h"

#include <algorithm>
#include <initializer_list>

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon::tarnby {
namespace {

constexpr size_t NAME_LENGTH = 8;
constexpr size_t EXTENSION_LENGTH = 3;

std::string NormalisePart(std::string_view part, size_t length) {
  const size_t star = part.find('*');
  std::string field(part.substr(0, star));
  field.resize(length, star == std::string_view::npos ? ' ' : '?');
  return field;
}

bool ContainsAny(std::string_view name, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [name](std::string_view part) { return ContainsIgnoringCase(name, part); });
}

bool Excludes(std::string_view entry, std::string_view directory, std::string_view name) {
  // "C:\DOS\*.EXE" splits into the directory "C:\DOS" and the spec "*.EXE". An entry without a
  // backslash holds in every directory.
  const size_t split = entry.rfind('\\');
  if (split == std::string_view::npos) return MatchFileSpec(name, entry);
  return PathEndsWith(directory, entry.substr(0, split)) && MatchFileSpec(name, entry.substr(split + 1));
}

}  // namespace

std::string NormaliseFileName(std::string_view text) {
  text = text.substr(0, NAME_LENGTH + 1 + EXTENSION_LENGTH);
  const size_t dot = text.find('.');
  const std::string_view extension = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  return NormalisePart(text.substr(0, dot), NAME_LENGTH) + '.' + NormalisePart(extension, EXTENSION_LENGTH);
}

bool MatchFileSpec(std::string_view path, std::string_view spec) {
  const std::string name = NormaliseFileName(FileNameOf(path));
  const std::string pattern = NormaliseFileName(spec.substr(0, spec.find(' ')));
  // Both forms have 12 characters, so the second range needs no end. A '?' also accepts padding:
  // "A?.COM" matches "A.COM", and "*.*" matches everything, but "*" has a blank extension and
  // matches only names without one.
  return std::equal(name.begin(), name.end(), pattern.begin(),
                    [](char given, char wanted) { return given == wanted || wanted == '?'; });
}

bool PathEndsWith(std::string_view directory, std::string_view tail) {
  if (IsRoot(directory)) return tail.empty() || tail == directory.substr(0, 2);
  if (tail.empty() || !directory.ends_with(tail)) return false;
  directory.remove_suffix(tail.size());
  // The match must begin at a component: "DOS" fits "C:\WORK\DOS", where "C:\WORK\" is left, but
  // not "C:\MSDOS", where "C:\MS" is left.
  return directory.empty() || directory.ends_with('\\') || tail.starts_with('\\');
}

bool IsIntegrityKind(std::string_view name) {
  return ContainsAny(name, {".EXE", ".COM", ".SYS", ".OVL", ".OVR", ".DOC", ".DOT"});
}

bool IsFileToScan(const DosScannerSettings& settings, std::string_view name) {
  // Documents pass even when the settings include no specs at all.
  return ContainsAny(name, {".DOC", ".DOT"}) ||
         std::any_of(settings.includeFileSpecs.begin(), settings.includeFileSpecs.end(),
                     [name](const std::string& spec) { return MatchFileSpec(name, spec); });
}

bool IsFileExcluded(const DosScannerSettings& settings, std::string_view directory, std::string_view name) {
  // Holds in any directory, and although .SYS is an integrity kind, since IsWanted lets an
  // exclusion win.
  return name == "CONFIG.SYS" ||
         std::any_of(settings.excludeFilePaths.begin(), settings.excludeFilePaths.end(),
                     [&](const std::string& entry) { return Excludes(entry, directory, name); });
}

}  // namespace kavalon::tarnby
