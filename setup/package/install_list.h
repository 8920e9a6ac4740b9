// The files of the package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavalon::setup {

constexpr std::string_view SETUP_NAME = "SETUP.EXE";
constexpr std::string_view DOS_SCANNER_NAME = "TARNBY.EXE";
constexpr std::string_view WINDOWS_SCANNER_NAME = "MIRROW.EXE";

// All but setup itself, which goes by whatever name it was started under.
constexpr std::string_view PACKAGE_FILES[] = {
    DOS_SCANNER_NAME, "TARNBY.HLP", "TARNBY.INI", WINDOWS_SCANNER_NAME, "MIRROW.HLP",
    "MIRROW.CNT",     "MIRROW.INI", "Ostrel.VxD", "Ostrel.Ini",         "KAVALON.CTL"};

struct InstallListEntry {
  std::string name;
  bool copied = false;
  bool present = false;  // has been seen in a source directory
};

// Setup comes first.
inline std::vector<InstallListEntry> NewInstallList(std::string_view setupName) {
  std::vector<InstallListEntry> installList = {{.name = std::string(setupName), .present = true}};
  for (const std::string_view name : PACKAGE_FILES) installList.push_back({.name = std::string(name)});
  return installList;
}

}  // namespace kavalon::setup
