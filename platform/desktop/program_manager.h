// Program Manager: the DDE server that keeps groups of program items. Each item is a desktop entry, whose
// file name tells its machine and its group, so one machine's commands never touch another's items.
//
//   [CreateGroup(name)]  [ShowGroup(name,how)]    make the group the current one
//   [AddItem(command line,title)]                 in the current group; replaces an item of that title
//   [DeleteItem(title)]  [DeleteGroup(name)]      succeed also when there is no such thing
//
// Names are taken without regard to case and to the blanks around them.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/dde_server.h"
#include "platform/machine/machine.h"

namespace kavalon {

// $XDG_DATA_HOME/applications, or its default. Empty for a user without a home.
std::filesystem::path ApplicationsFolder();

class ProgramManager : public DdeServer {
 public:
  // Without a folder it answers nobody. The text-mode programs, by upper-case file name, get a terminal.
  ProgramManager(Machine& machine, std::filesystem::path applicationsFolder,
                 std::set<std::string> textModePrograms);

  bool Serves(std::string_view application, std::string_view topic) const override;
  // Stops at the first command that fails or is not understood.
  void Execute(std::string_view commands, const Acknowledge& acknowledge) override;

 private:
  bool RunAll(std::string_view commands);
  bool Run(std::string_view name, const std::vector<std::string_view>& arguments);
  bool AddItem(std::string_view commandLine, std::string_view title);
  bool DeleteItem(std::string_view title);
  bool DeleteGroup(std::string_view group);

  std::string FileNamePrefixOf(std::string_view group) const;
  std::filesystem::path FileOf(std::string_view title) const;

  Machine& machine_;
  std::filesystem::path folder_;
  std::set<std::string> textModePrograms_;
  std::string currentGroup_;
};

}  // namespace kavalon
