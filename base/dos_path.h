// DOS paths as text: "C:\GAMES\CHESS.EXE". Nothing here looks at a disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavalon {

// Drive numbers count from 0 for A:.
constexpr int DRIVE_COUNT = 26;
constexpr int DRIVE_C = 2;

constexpr char DriveLetter(int drive) { return static_cast<char>('A' + drive); }
std::optional<int> DriveNumber(char letter);
// The drive that a path names with "X:".
std::optional<int> DriveOf(std::string_view path);
// "X:\"
std::string RootOf(int drive);
bool IsRoot(std::string_view path);

// The last component.
std::string_view FileNameOf(std::string_view path);
// All before the last component, with its backslash or colon: DirectoryOf(p) + FileNameOf(p) is p.
std::string_view DirectoryOf(std::string_view path);
// From the last dot of the last component on, such as ".EXE"; empty when it has no dot.
std::string_view ExtensionOf(std::string_view path);
// The extension includes its dot, and is appended when the path has none.
std::string WithExtension(std::string_view path, std::string_view extension);
// Puts a backslash between the two unless the directory is empty or ends with one.
std::string JoinPath(std::string_view directory, std::string_view name);

// Whether a name from outside stays in the directory that it is joined to: it is not empty, "." or "..",
// and holds no separator, wildcard or control character.
bool IsPlainFileName(std::string_view name);

// For display only: a path longer than the width loses its middle to "....".
std::string ShortenPath(std::string_view path, int width);

}  // namespace kavalon
