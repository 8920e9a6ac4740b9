// Setup's logic on a temporary machine, with a user and a desktop that only keep a record.
#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <map>

#include "setup/flow/setup_program.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon::setup {

using Texts = std::vector<std::string>;
// The contents of every file on drive C:, by its upper-case path below the root, with '/'.
using Files = std::map<std::string, std::string>;

class RecordedDesktop : public SetupWindows, public Shell {
 public:
  // The user's answers. Every question is answered yes unless `answer` says otherwise.
  std::function<bool(std::string_view text)> answer = [](std::string_view) { return true; };
  std::optional<int> drive = DRIVE_C;
  std::deque<std::optional<std::string>> sources;
  bool hasProgramManager = true;
  bool canStartPrograms = true;
  std::string refusedCommand = "none";

  Texts boxes;    // "caption: text"
  Texts screens;  // the first line of each, after the percentage that the gauge showed before it
  Texts statusLines, gaugeFiles, commands, started;
  std::vector<int> offeredDrives;
  int gaugeBlocks = 0;
  int gaugePercent = 0;

  void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool Ask(std::string_view text, std::string_view caption, MessageIcon icon, MessageButtons) override;
  void ShowTextScreen(TextScreen lines) override;
  void ShowStatusLine(std::string_view text, StatusPlace) override { statusLines.emplace_back(text); }
  void Pause() override {}
  std::optional<int> SelectDrive(const std::vector<int>& drives) override;
  std::optional<std::string> AskSourceDirectory() override;
  void CreateGauge() override {}
  void DestroyGauge() override {}
  void ShowGaugeFile(std::string_view name) override { gaugeFiles.emplace_back(name); }
  void ShowGaugeProgress(int blocks, int percent) override;

  bool WinExec(std::string_view commandLine) override;
  bool DdeInitiate(std::string_view, std::string_view) override { return hasProgramManager; }
  bool DdeExecute(std::string_view command) override;
  void DdeTerminate() override {}
};

// A small package with the real data file lies in C:\DISK, and setup is started from there.
struct SetupRig {
  static const Texts NAMES;

  SetupRig();
  void PutPackage(const std::string& directory, const std::string& version, size_t first = 0);
  void ExpectInstalled(const std::string& directory = "C:\\KAVALON\\");
  Files FilesOnC() const;
  // Gives the exit code.
  int RunSetup(std::string_view commandLine = "") {
    return RunSetup(machine.TheDos(NameStyle::LONG), commandLine);
  }
  int RunSetup(Dos& dos, std::string_view commandLine);

  TempMachine machine;
  RecordedDesktop desktop;
  std::map<std::string, std::string> package;
  uint32_t packageSize = 0;
};

class SetupTest : public testing::Test, public SetupRig {};

}  // namespace kavalon::setup
