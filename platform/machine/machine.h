// The PC that the programs run on: a folder with a machine.ini that names its drives and its memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/real_memory.h"
#include "platform/bios/bios.h"
#include "platform/bios/clock.h"
#include "platform/bios/residents.h"
#include "platform/dos/dos.h"
#include "platform/dos/folder/drive_links.h"

namespace kavalon {

enum class DisplayAdapter { VGA, CGA, MONO };

// The environment variable that names the machine's folder.
constexpr const char* MACHINE_VARIABLE = "KAVALON_MACHINE";

constexpr std::string_view WINDOWS_DIRECTORY = "C:\\WINDOWS";
constexpr int DOS_MAJOR_VERSION = 7;
constexpr int DOS_MINOR_VERSION = 10;

// Where a program finds itself on the host.
struct Launch {
  std::filesystem::path machineFolder;
  std::filesystem::path program;
  std::filesystem::path workingDirectory;
  // Lines such as "A=disk.img, readonly" that take the place of machine.ini's for this run.
  std::vector<std::string> driveOverrides;

  // This process, by its environment.
  static Launch OfThisProcess();
};

struct DriveMapping {
  int drive = 0;
  std::filesystem::path hostPath;  // absolute
  bool isImage = false;
  bool readOnly = false;
  DriveType type = DriveType::FIXED;
  bool forProgramOnly = false;  // not the user's: it only gives this program a path to its own files
};

// Everything that it hands out must go before it does. Drives, Bios and Clock are safe on any thread.
// A folder drive is reached through a descriptor taken when the machine is opened, so whatever is mounted
// over the folder later is not in the way.
class Machine {
 public:
  // Sets the folder up when it has no machine.ini. On failure: none, and one line that names the cause.
  static std::unique_ptr<Machine> Open(const Launch& launch, std::string& error);
  virtual ~Machine() = default;

  virtual const std::filesystem::path& Folder() const = 0;
  virtual const std::vector<DriveMapping>& Drives() const = 0;
  virtual DisplayAdapter Display() const = 0;

  // Starts in the program's working directory, else in C:\.
  virtual std::unique_ptr<Dos> NewDos(NameStyle style) = 0;
  virtual Bios& TheBios() = 0;
  virtual Clock& TheClock() = 0;
  virtual Residents& TheResidents() = 0;

  virtual RealMemory Memory() = 0;
  // The segment of the first header of DOS's chain of memory blocks.
  virtual std::optional<uint16_t> FirstMemoryBlock() = 0;

  virtual bool Print(std::string_view text) = 0;

  // The running program's own DOS path.
  virtual std::string ProgramPath(NameStyle style) = 0;
  // The DOS path of a host file or folder that lies in a folder drive, and the reverse. The host path is
  // absolute and without links; its last component need not exist yet.
  virtual std::optional<std::string> DosPathOf(const std::filesystem::path& hostPath, NameStyle style) = 0;
  virtual std::optional<std::filesystem::path> HostPathOf(std::string_view dosPath) = 0;

  // From now on the folder drive shows a link that leads out of the watched drives as what it points to, as
  // the monitor's mount over it does. Called once, before the mount, and only by the monitor: for the
  // scanners a link leads nowhere.
  virtual void ShowLinksOf(int drive, std::shared_ptr<const DriveLinks> links) = 0;
};

}  // namespace kavalon
