/*
 * Plays the user and the desktop from preset answers, keeps a record of what setup shows and
 * starts, and lays out the package that it installs. A run clears the boxes alone; screens, status
 * lines, commands, started programs and the files on the machine carry over to the next run of the
 * same rig. The package map is copied to C:\DISK on construction and later serves as the expected
 * contents, so changing it afterwards does not change the disk.
 */
#include "tests/setup/setup_fixture.h"

#include <stdexcept>

#include "base/text.h"

namespace kavalon::setup {

namespace fs = std::filesystem;

void RecordedDesktop::ShowBox(std::string_view text, std::string_view caption, MessageIcon /*icon*/) {
  // Ends a run that would otherwise show the same box for ever.
  if (boxes.size() > 100) throw std::runtime_error("Setup repeats itself: " + boxes.back());
  boxes.push_back(std::string(caption).append(": ").append(text));
}

bool RecordedDesktop::Ask(std::string_view text, std::string_view caption, MessageIcon icon, MessageButtons) {
  // Questions are recorded among the boxes, so they count in a box's index.
  ShowBox(text, caption, icon);
  return answer(text);
}

void RecordedDesktop::ShowTextScreen(TextScreen lines) {
  screens.push_back(std::to_string(gaugePercent).append(" ").append(lines.front()));
}

std::optional<int> RecordedDesktop::SelectDrive(const std::vector<int>& drives) {
  offeredDrives = drives;
  // The preset drive is given back whether or not it was among those offered.
  return drive;
}

std::optional<std::string> RecordedDesktop::AskSourceDirectory() {
  if (sources.empty()) throw std::runtime_error("Setup asks for one more source");
  std::optional<std::string> source = sources.front();
  sources.pop_front();
  return source;
}

void RecordedDesktop::ShowGaugeProgress(int blocks, int percent) {
  gaugeBlocks = blocks;
  gaugePercent = percent;
}

bool RecordedDesktop::WinExec(std::string_view commandLine) {
  // Recorded before the answer, so a program that could not be started is listed too.
  started.emplace_back(commandLine);
  return canStartPrograms;
}

bool RecordedDesktop::DdeExecute(std::string_view command) {
  commands.emplace_back(command);
  return command.find(refusedCommand) == std::string_view::npos;
}

// The order matters: PutPackage takes a row number, and the tests of failing calls count along it.
const Texts SetupRig::NAMES = {"SETUP.EXE",  "TARNBY.EXE", "TARNBY.HLP", "TARNBY.INI",
                               "MIRROW.EXE", "MIRROW.HLP", "MIRROW.CNT", "MIRROW.INI",
                               "Ostrel.VxD", "Ostrel.Ini", "KAVALON.CTL"};

SetupRig::SetupRig() {
  for (const std::string& name : NAMES) package[name] = name + " new";
  package["TARNBY.EXE"].resize(8000, 't');
  package["MIRROW.EXE"].resize(4001, 'm');
  package["KAVALON.CTL"] = ReadHostText(fs::path(PACKAGE_FOLDER) / "KAVALON.CTL");
  for (const auto& [name, contents] : package) {
    machine.PutText("C:\\DISK\\" + name, contents);
    // Summed once the contents are final, since setup is told this size.
    packageSize += contents.size();
  }
  machine.SetProgram("C:\\DISK\\SETUP.EXE");
}

void SetupRig::PutPackage(const std::string& directory, const std::string& version, size_t first) {
  for (size_t row = first; row < NAMES.size(); ++row) {
    // The directory needs its closing backslash, as the name is simply appended. With a version
    // "older", TARNBY.EXE holds "TARNBY.EXE older"; without one it equals the package's file.
    machine.PutText(directory + NAMES[row],
                    version.empty() ? package[NAMES[row]] : NAMES[row] + " " + version);
  }
}

void SetupRig::ExpectInstalled(const std::string& directory) {
  for (const auto& [name, contents] : package)
    EXPECT_TRUE(machine.GetText(directory + name) == contents) << name;
}

Files SetupRig::FilesOnC() const {
  const fs::path root = machine.Folder() / "c";
  Files files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    // Gives keys such as "KAVALON/TARNBY.EXE". Directories leave no entry, so an empty one cannot
    // be seen here.
    files[ToUpper(entry.path().lexically_relative(root).native())] = ReadHostText(entry);
  }
  return files;
}

int SetupRig::RunSetup(Dos& dos, std::string_view commandLine) {
  desktop.boxes.clear();
  // The Dos comes in apart from the machine, which lets a test put a failing one in between.
  SetupProgram program({machine.TheMachine(), dos, desktop, desktop, packageSize},
                       ParseCommandLine(commandLine));
  std::optional<SetupCommand> command;
  // If the user declines, no command runs and the exit code is read at once. Otherwise each
  // command names the next until there is none.
  if (program.Confirm()) command = COMMAND_START;
  while (command) command = program.OnCommand(*command);
  return program.ExitCode();
}

}  // namespace kavalon::setup
