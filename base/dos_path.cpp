/*
 * Takes DOS paths apart and puts them together as plain text. DirectoryOf makes the one cut that
 * FileNameOf, ExtensionOf and WithExtension build on, so a dot in a directory name is never taken
 * for an extension.
 */
#include "base/dos_path.h"

#include <algorithm>

#include "base/text.h"

namespace kavalon {

std::optional<int> DriveNumber(char letter) {
  if (!IsLetter(letter)) return std::nullopt;
  return ToUpper(letter) - 'A';
}

std::optional<int> DriveOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  return DriveNumber(path[0]);
}

std::string RootOf(int drive) { return {DriveLetter(drive), ':', '\\'}; }

bool IsRoot(std::string_view path) { return DriveOf(path) && path.substr(2) == "\\"; }

std::string_view FileNameOf(std::string_view path) { return path.substr(DirectoryOf(path).size()); }

// Without a separator, npos + 1 wraps to 0 and the directory is empty. "C:X.TXT" gives "C:".
std::string_view DirectoryOf(std::string_view path) { return path.substr(0, path.find_last_of("\\/:") + 1); }

std::string_view ExtensionOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  return name.substr(std::min(name.rfind('.'), name.size()));
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  path.remove_suffix(ExtensionOf(path).size());
  return std::string(path).append(extension);
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && !path.ends_with('\\')) path += '\\';
  return path.append(name);
}

bool IsPlainFileName(std::string_view name) {
  const bool hasControl = std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < ' '; });
  // The last test refuses names made up of dots and spaces alone, which covers "", "." and "..".
  return !hasControl && name.find_first_of("\\/:*?\"<>|") == std::string_view::npos &&
         name.find_first_not_of(". ") != std::string_view::npos;
}

std::string ShortenPath(std::string_view path, int width) {
  if (static_cast<int>(path.size()) <= width) return std::string(path);
  // A width of 20 keeps 8 characters at each end, and 8 + 4 + 8 = 20. Below a width of 6 just the
  // dots remain.
  const size_t kept = std::max(0, width / 2 - 2);
  return std::string(path.substr(0, kept)).append("....").append(path.substr(path.size() - kept));
}

}  // namespace kavalon
