/*
 * Turns a launch and the machine folder's MACHINE_INI file into a Configuration of drives, memory
 * dump and display, or into one complaint in words. ReadConfiguration runs a Reader, whose methods
 * fill a shared Configuration and a map of drives; the first complaint that is not empty ends the
 * reading. Overrides from the launch go in before the file's lines. The map then becomes a list in
 * drive order, to which a drive for the program's own files may be added. Host paths are resolved
 * on the way in, so that DriveHolding can compare them name by name.
 */
#include "platform/machine/configuration.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/disk_types.h"
#include "base/dos_path.h"
#include "base/format.h"
#include "base/ini.h"
#include "base/text.h"
#include "platform/machine/new_machine.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

// Empty when all is well.
using Complaint = std::string;

// Some editors put it in front of a text.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct PathWithOptions {
  fs::path path;
  std::set<std::string> options;
};

// Only known words count as options, so a path may hold commas.
PathWithOptions SplitOptions(std::string_view value, const std::set<std::string>& known) {
  PathWithOptions split;
  // Options are taken off the end until a word is not known. "disk,a,readonly" gives up
  // "readonly", stops at "a" and leaves the path "disk,a"; in "disk,readonly,a" the first word
  // tried is "a", so all of it stays the path.
  for (size_t comma = value.rfind(','); comma != std::string_view::npos; comma = value.rfind(',')) {
    std::string option = ToLower(Trim(value.substr(comma + 1)));
    if (!known.contains(option)) break;
    split.options.insert(std::move(option));
    value = value.substr(0, comma);
  }
  split.path = Trim(value);
  return split;
}

// Where both options are given, cdrom wins over remote; the drive's number decides only when
// neither is there.
DriveType TypeOf(int drive, const std::set<std::string>& options) {
  if (options.contains("cdrom")) return DriveType::CD_ROM;
  if (options.contains("remote")) return DriveType::REMOTE;
  return IsDisketteDrive(drive) ? DriveType::REMOVABLE : DriveType::FIXED;
}

class Reader {
 public:
  // Keeps a reference to the launch, which must outlive the reader.
  explicit Reader(const Launch& launch) : launch_(launch) {
    configuration_.folder = RealPathOf(launch.machineFolder);
  }

  Complaint Read() {
    const fs::path file = configuration_.folder / MACHINE_INI;
    if (Complaint complaint = SetUpNewMachine(configuration_.folder); !complaint.empty()) return complaint;
    // Opening a pipe would wait for a writer for ever, and a directory would read as empty.
    std::error_code unknown;
    if (!fs::is_regular_file(file, unknown)) return file.string() + ": is not a file";
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return file.string() + ": cannot be read";
    std::ostringstream contents;
    contents << stream.rdbuf();
    std::string_view text = contents.view();
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());

    // Before the file's lines, as ReadLine passes over the letters that were overridden. The other
    // way round, an override would be refused as a drive named twice.
    if (Complaint complaint = ReadOverrides(); !complaint.empty()) return complaint;
    for (const IniLine& line : ParseIni(text, IniComments::WHOLE_LINE)) {
      const Complaint complaint = ReadLine(line);
      if (!complaint.empty()) return Format("%s, line %d: %s", file.c_str(), line.number, complaint.c_str());
    }
    // The map gives the drives by rising number, an order that AddProgramDrive relies on.
    for (const auto& lettered : drives_) configuration_.drives.push_back(lettered.second);
    // Drives from overrides count too, so a file that names none is enough when the launch does.
    return drives_.empty() ? file.string() + ": names no drive" : "";
  }

  Configuration& Result() { return configuration_; }

 private:
  Complaint ReadOverrides() {
    for (const std::string_view line : launch_.driveOverrides) {
      // Without a '=' the whole line is the letter and the value is empty, which ReadDrive
      // refuses. Both positions are held to the line's length, since substr throws beyond it.
      const size_t equals = std::min(line.find('='), line.size());
      const std::string letter = ToUpper(Trim(line.substr(0, equals)));
      const Complaint complaint =
          ReadDrive(letter, line.substr(std::min(equals + 1, line.size())), launch_.workingDirectory);
      if (!complaint.empty()) return Format("KAVALON_DRIVE_%s: %s", letter.c_str(), complaint.c_str());
      overridden_.insert(letter);
    }
    return "";
  }

  Complaint ReadLine(const IniLine& line) {
    if (line.kind == IniLine::Kind::MALFORMED)
      return "\"" + line.value + "\" is neither a section nor a setting";
    // Stands before the test for a section line, so that an unknown section is refused at its own
    // heading even if it has no settings.
    if (line.section != "DRIVES" && line.section != "MACHINE") return "only [drives] and [machine] are known";
    if (line.kind == IniLine::Kind::SECTION) return "";
    // An overridden drive's line is not looked at further, so its path need not exist.
    if (line.section == "DRIVES")
      return overridden_.contains(line.key) ? "" : ReadDrive(line.key, line.value, {});
    if (line.key == "MEMORY") return ReadMemory(line.value);
    if (line.key == "DISPLAY") return ReadDisplay(line.value);
    return "\"" + ToLower(line.key) + "\" is not a setting of [machine]";
  }

  // A path that the machine folder lacks is also looked for in the second folder, if there is one.
  Complaint ReadDrive(const std::string& letter, std::string_view value, const fs::path& secondFolder) {
    const std::optional<int> drive = letter.size() == 1 ? DriveNumber(letter[0]) : std::nullopt;
    if (!drive) return "\"" + letter + "\" is not a drive letter";
    if (drives_.contains(*drive)) return "drive " + letter + " is named twice";
    const PathWithOptions split = SplitOptions(value, {"readonly", "remote", "cdrom"});
    if (split.path.empty()) return "drive " + letter + " has no path";

    std::error_code unknown;
    // An absolute path replaces the folder in this join, and so stands as written.
    fs::path path = configuration_.folder / split.path;
    // When neither folder has it, the complaint names the path in the second.
    if (!secondFolder.empty() && !fs::exists(path, unknown)) path = secondFolder / split.path;
    const fs::file_status status = fs::status(path, unknown);
    if (!fs::is_directory(status) && !fs::is_regular_file(status)) return Missing(path);
    drives_[*drive] = {.drive = *drive,
                       .hostPath = RealPathOf(path),
                       .isImage = fs::is_regular_file(status),
                       .readOnly = split.options.contains("readonly") || split.options.contains("cdrom"),
                       .type = TypeOf(*drive, split.options)};
    return "";
  }

  // A misspelt option reads as part of the path, so where the path before it exists, the option is named.
  static Complaint Missing(const fs::path& path) {
    const std::string& text = path.native();
    const size_t comma = text.rfind(',');
    std::error_code unknown;
    if (comma == std::string::npos || !fs::exists(Trim(std::string_view(text).substr(0, comma)), unknown))
      return "there is no folder or disk image " + text;
    return "\"" + std::string(Trim(std::string_view(text).substr(comma + 1))) +
           "\" is not readonly, remote or cdrom";
  }

  Complaint ReadMemory(std::string_view value) {
    const PathWithOptions split = SplitOptions(value, {"readonly"});
    configuration_.memoryDump = RealPathOf(configuration_.folder / split.path);
    // Only readonly is known here, so any option found is that one.
    configuration_.memoryReadOnly = !split.options.empty();
    std::error_code unknown;
    if (fs::is_regular_file(configuration_.memoryDump, unknown)) return "";
    return "there is no memory dump " + configuration_.memoryDump.string();
  }

  Complaint ReadDisplay(const std::string& value) {
    const std::map<std::string, DisplayAdapter> displays = {
        {"vga", DisplayAdapter::VGA}, {"cga", DisplayAdapter::CGA}, {"mono", DisplayAdapter::MONO}};
    const auto found = displays.find(ToLower(value));
    if (found == displays.end()) return "the display is vga, cga or mono, not \"" + value + "\"";
    configuration_.display = found->second;
    return "";
  }

  const Launch& launch_;
  Configuration configuration_;
  std::map<int, DriveMapping> drives_;
  std::set<std::string> overridden_;
};

// A program that lies outside every drive still needs a path to its own files.
void AddProgramDrive(std::vector<DriveMapping>& drives, const fs::path& program) {
  if (program.empty() || DriveHolding(drives, program)) return;
  int drive = DRIVE_COUNT - 1;
  auto place = drives.end();
  // Walks down from the highest number while the drives at the end of the list take it. Were
  // DRIVE_COUNT 26 and the drives 2 and 25, 25 is taken, 24 is free, and the new drive goes in
  // before 25, which keeps the order.
  for (; place != drives.begin() && std::prev(place)->drive == drive; --place) --drive;
  // With every number from C up taken, the program goes without a drive, and that is no error.
  if (drive < DRIVE_C) return;
  drives.insert(place, {.drive = drive,
                        .hostPath = program.parent_path().parent_path(),
                        .type = DriveType::REMOTE,
                        .forProgramOnly = true});
}

}  // namespace

// The error is set on each call: empty on success, the complaint when there is no configuration.
std::optional<Configuration> ReadConfiguration(const Launch& launch, std::string& error) {
  Reader reader(launch);
  error = launch.machineFolder.empty() ? "Set KAVALON_MACHINE or HOME to say where the machine is"
                                       : reader.Read();
  if (!error.empty()) return std::nullopt;
  AddProgramDrive(reader.Result().drives, RealPathOf(launch.program));
  return std::move(reader.Result());
}

// The pointer leads into the given list, so it is good only until that list changes. Null when no
// folder drive holds the path; images are passed over.
const DriveMapping* DriveHolding(const std::vector<DriveMapping>& drives, const fs::path& hostPath) {
  const DriveMapping* innermost = nullptr;
  for (const DriveMapping& drive : drives) {
    const fs::path& root = drive.hostPath;
    if (drive.isImage ||
        std::mismatch(root.begin(), root.end(), hostPath.begin(), hostPath.end()).first != root.end())
      continue;
    // All the roots that get here lead to the same path, so the longer is the deeper. Of two equal
    // ones the first stays.
    if (!innermost || root.native().size() > innermost->hostPath.native().size()) innermost = &drive;
  }
  return innermost;
}

// The path need not exist: links are resolved in the part that does, and the rest is only tidied.
// Where that fails, as in a loop of links, the whole is tidied by its text alone. An empty path
// stays empty, which AddProgramDrive takes for no program.
fs::path RealPathOf(const fs::path& path) {
  if (path.empty()) return path;
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  fs::path real = fs::weakly_canonical(absolute, failed);
  return failed ? absolute.lexically_normal() : real;
}

}  // namespace kavalon
