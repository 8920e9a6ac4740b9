/*
 * Makes random changes to a tree of host files and lists its contents as DOS paths. Each change
 * reads the tree anew, draws its targets from that listing and acts on the host's files directly.
 * Besides the root, only the random generator and the serial number carry over from one change to
 * the next.
 */
#include "tests/support/integrity/changing_tree.h"

#include <algorithm>

#include "tools/specimens/file_specimens.h"

namespace kavalon {

namespace fs = std::filesystem;

Bytes Tampered(Bytes program) {
  ByteSpan(program).Put(0, AsBytes("odd"));
  program.insert(program.end(), 500, '.');
  return program;
}

void ChangingTree::Change(int count) {
  for (int i = 0; i < count; ++i) ChangeOnce();
}

void ChangingTree::ChangeOnce() {
  const auto pick = [&](const std::vector<fs::path>& paths) {
    return paths.empty() ? fs::path() : paths[random_() % paths.size()];
  };
  const fs::path program = pick(Entries(Kind::PROGRAM));
  const fs::path directory = pick(Entries(Kind::DIRECTORY));
  const fs::path place = directory.empty() || random_() % 4 == 0 ? root_ : directory;

  // With no program in the tree, rolls 0 to 5 fall through to making a directory, and so do 6 and
  // 7 when there is no directory.
  const unsigned roll = random_() % 20;
  if (roll < 3 && !program.empty()) {
    fs::remove(program);
  } else if (roll < 6 && !program.empty()) {
    fs::rename(program, NewPath(place, ".EXE"));
  } else if (roll == 6 && !directory.empty()) {
    fs::remove_all(directory);
  } else if (roll == 7 && !directory.empty()) {
    // Staying under its own parent, a directory can't be moved into itself.
    fs::rename(directory, NewPath(directory.parent_path(), ""));
  } else if (roll < 11) {
    // A path 20 or more characters longer than the root gets no further subdirectory, which bounds
    // the nesting.
    fs::create_directory(NewPath(place.native().size() < root_.native().size() + 20 ? place : root_, ""));
  } else {
    WriteHostFile(NewPath(place, roll == 11 ? ".TXT" : ".COM"),
                  SampleProgram(ProgramKind::COM, 300, serial_));
  }
}

std::vector<fs::path> ChangingTree::Entries(Kind kind) const {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
    const bool isProgram = entry.path().extension() == ".COM" || entry.path().extension() == ".EXE";
    if (kind == Kind::PROGRAM ? isProgram : entry.is_directory()) paths.push_back(entry.path());
  }
  // The iterator's order is unspecified; without sorting, one seed could pick different files on
  // different hosts.
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::set<std::string> ChangingTree::DosPaths(const std::vector<fs::path>& paths) const {
  std::set<std::string> dosPaths;
  for (const fs::path& path : paths) {
    std::string relative = path.lexically_relative(root_);
    std::replace(relative.begin(), relative.end(), '/', '\\');
    dosPaths.insert("D:\\" + relative);
  }
  return dosPaths;
}

// The letter puts the new name anywhere in its directory's order.
fs::path ChangingTree::NewPath(const fs::path& directory, const std::string& extension) {
  return directory / (static_cast<char>('A' + random_() % 26) + std::to_string(++serial_) + extension);
}

}  // namespace kavalon
