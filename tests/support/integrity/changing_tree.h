// Changes that happen to the files of drive D: between scans.
#pragma once

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/machine/temp_machine.h"

namespace kavalon {

// The program as something that no data file knows would leave it: patched at its start, and longer.
Bytes Tampered(Bytes program);

// Random files and directories with 8.3 names, which come, go and are renamed.
class ChangingTree {
 public:
  ChangingTree(TempMachine& machine, uint32_t seed) : root_(machine.HostPath("D:\\")), random_(seed) {}

  void Change(int count);
  // In upper case, such as "D:\GAMES\CHESS.EXE".
  std::set<std::string> Programs() const { return DosPaths(Entries(Kind::PROGRAM)); }
  std::set<std::string> Directories() const { return DosPaths(Entries(Kind::DIRECTORY)); }

 private:
  enum class Kind { PROGRAM, DIRECTORY };

  void ChangeOnce();
  std::vector<std::filesystem::path> Entries(Kind kind) const;
  std::set<std::string> DosPaths(const std::vector<std::filesystem::path>& paths) const;
  std::filesystem::path NewPath(const std::filesystem::path& directory, const std::string& extension);

  std::filesystem::path root_;
  std::mt19937 random_;
  int serial_ = 0;
};

}  // namespace kavalon
