// A machine in a temporary folder. It starts with the folder drive C:, which holds WINDOWS\SYSTEM.INI.
//
// A change to its make-up shows in every Dos, Bios and Machine that is asked for afterwards. Those handed out
// before stay usable, with the old make-up.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/machine/child_process.h"
#include "tests/support/machine/disk_images.h"
#include "tests/support/machine/fake_clock.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {

class TempMachine {
 public:
  TempMachine();
  ~TempMachine();

  const std::filesystem::path& Folder() const { return folder_.Path(); }

  // The options are those of machine.ini, such as "readonly". Each takes the place of what the letter was.
  std::filesystem::path AddFolderDrive(char letter, std::string_view options = "");
  TestImage AddImageDrive(char letter, DiskFormat format, std::string_view options = "");
  std::filesystem::path AddImageDrive(char letter, ByteView image, std::string_view options = "");
  void MapDrive(char letter, const std::filesystem::path& hostPath, std::string_view options = "");
  std::filesystem::path SetMemory(ByteView dump, std::string_view options = "");
  // What ProgramPath answers; at first C:\TEST.EXE. Its directory is made.
  void SetProgram(std::string_view dosPath);
  // From now on the machine's clock is this one, and no longer the host's.
  FakeClock& UseFakeClock();

  // The next Machine, Dos or Bios asked for is that of a program that starts now.
  void Restart() { Reconfigure(); }
  // The program that the last Machine, Dos or Bios asked for was of ends, as its process would on exit; the
  // next one asked for is of a program that starts then. Those before it stay.
  void EndProgram();
  // A program of its own begins a change to the file, writes the bytes over its start and is killed there.
  // The next program to use the drive is to put the file back.
  void LeaveHalfChanged(std::string_view path, ByteView bytes);

  Machine& TheMachine();
  Dos& TheDos(NameStyle style = NameStyle::SHORT);
  Bios& TheBios() { return TheMachine().TheBios(); }

  // These take DOS paths on any drive; C:\ is the current directory. Put makes the directories on the way
  // and keeps the case of new names. On a folder drive it also writes past "readonly".
  void MakeDirectory(std::string_view path);
  void Put(std::string_view path, ByteView bytes);
  void PutText(std::string_view path, std::string_view text) { Put(path, AsBytes(text)); }
  Bytes Get(std::string_view path);
  std::string GetText(std::string_view path);
  bool Exists(std::string_view path);
  // On a folder drive. The last name need not exist.
  std::filesystem::path HostPath(std::string_view path);
  // Copies what a host folder holds, such as the built package, into a directory of a folder drive: all of
  // it, or only the files named.
  std::filesystem::path CopyIn(const std::filesystem::path& hostFolder, std::string_view directory,
                               std::initializer_list<std::string_view> names = {});

  // A command that runs on this machine, in its folder, with $XDG_DATA_HOME at data/ in there.
  Command CommandOf(std::vector<std::string> arguments) const;
  CommandResult Run(std::vector<std::string> arguments) const {
    return RunCommand(CommandOf(std::move(arguments)));
  }

 private:
  struct Opened;

  void Reconfigure();
  Opened& Current();
  Dos& OwnDos();
  std::string FullPath(std::string_view path);

  TempFolder folder_;
  std::map<char, std::string> drives_;
  std::map<std::string, std::string> settings_;
  std::filesystem::path program_;
  std::unique_ptr<FakeClock> clock_;
  std::vector<std::unique_ptr<Opened>> opened_;
  bool isCurrent_ = false;
};

}  // namespace kavalon
