// Setup's real windows with the real package, and the programs that it has installed.
#include <gmock/gmock.h>

#include <QComboBox>
#include <set>

#include "base/text.h"
#include "setup/package/package_size.h"
#include "setup/ui/dialogs.h"
#include "setup/ui/setup_app.h"
#include "tests/support/desktop/desktop_user.h"
#include "tests/support/monitor/running_monitor.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon::setup {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* SYSTEM_INI = "C:\\WINDOWS\\SYSTEM.INI";
constexpr const char* SOURCE_DIALOG = "Source directory ";
// What an install to D: leaves in SYSTEM.INI. A de-install takes the DEVICE line out again and
// leaves the section header.
const std::string EDITED_SYSTEM_INI = "[386Enh]\r\nDEVICE=D:\\KAVALON\\OSTREL.VXD\r\n";

// Lists files and folders alike, without going down into them. The set puts them in order, so two
// listings compare equal however the folder returns them. A missing folder throws.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename());
  return names;
}

uint32_t SizeInPackagedSetup() {
  const std::string program = ReadHostText(fs::path(PACKAGE_FOLDER) / "SETUP.EXE");
  return AsBytes(program).U32(FindPackageSize(program).value());
}

// The package lies on the remote drive S:, and goes to D:.
class RealSetup : public testing::Test {
 protected:
  RealSetup() {
    UseOffscreenDesktop();
    // Desktop entries lie in the applications folder under XDG_DATA_HOME, so the variable gets the
    // parent of that folder. The entries of whoever runs the tests are left alone.
    qputenv("XDG_DATA_HOME", applications.parent_path().c_str());
    machine.AddFolderDrive('D');
    machine.AddFolderDrive('S', "remote");
    machine.CopyIn(PACKAGE_FOLDER, "S:\\DISK");
    machine.PutText("S:\\DISK\\MIRROW.INI", "[Vaccination]\r\nScanWithPause = No\r\n");
    machine.SetProgram("S:\\DISK\\SETUP.EXE");
  }

  // Lays down the user's answers in advance, since the windows open only in Run. Answers have to
  // be given in the order in which the dialogs appear.
  void Begin(const std::string& question = " Install Kavalon on to this system?") {
    user.Dismiss("Confirmation!", question);
    user.At("Select destination drive", [](const Window& dialog) {
      EXPECT_EQ(dialog.FocusedControl(), ID_DRIVE_LIST);
      // C: and D: are offered and the remote S: is not. One press of Down therefore leads from C:
      // to D:.
      EXPECT_EQ(dialog.Widget().findChild<QComboBox*>()->count(), 2);
      dialog.Press(Qt::Key_Down);
      dialog.Click(ID_DRIVE_OK);
    });
  }
  void Configure() {
    user.Click("Attention!", ID_BOX_YES);
    user.Dismiss("Information", "Kavalon Folder created successfully.");
  }
  // Needs Begin before it, and runs Setup itself. ASSERT_EQ leaves only this method when it fails,
  // so the test that called it goes on.
  void FinishInstalling(MessageButtonId scanNow = ID_BOX_CANCEL, const std::string& commandLine = "") {
    Configure();
    user.Dismiss("Information", "Installation completed successfully.");
    user.Click("Select", scanNow);
    ASSERT_EQ(Run(commandLine), 0);
  }
  void Install() {
    Begin();
    FinishInstalling();
  }

  // The strings live here because argv points into them and needs characters that can be written.
  // An empty argument is not passed at all: /NOBAK makes argc 2, nothing makes it 1. exitCode
  // stays -1 unless WinMain returns.
  int Run(std::string argument = "") {
    std::string name = "SETUP.EXE";
    char* argv[] = {name.data(), argument.data(), nullptr};
    int argc = argument.empty() ? 1 : 2;
    SetupApp application(argc, argv, machine.TheMachine(), SizeInPackagedSetup());
    int exitCode = -1;
    user.Play([&] { exitCode = application.WinMain(); });
    return exitCode;
  }

  // Finds the entry by its whole Name line, so that a title which is only the beginning of another
  // does not match. Kavalon for DOS with the key Terminal gives true, the text behind Terminal=. A
  // missing entry or key gives an empty string.
  std::string EntryValue(const std::string& title, const std::string& key) const {
    for (const std::string& name : NamesIn(applications)) {
      const std::string text = ReadHostText(applications / name);
      if (text.find("\nName=" + title + "\n") == std::string::npos) continue;
      for (const std::string_view line : SplitLines(text)) {
        if (line.starts_with(key + "=")) return std::string(line.substr(key.size() + 1));
      }
    }
    return "";
  }
  // As a desktop would, which knows nothing of the machine.
  Command CommandOfEntry(const std::string& title, const std::string& arguments = "") const {
    // The shell undoes the quotes in the Exec line, and exec puts the program in the shell's
    // place, so that a signal or a wait reaches the program itself.
    return {.arguments = {"sh", "-c", "exec " + EntryValue(title, "Exec") + arguments},
            .environment = {"KAVALON_MACHINE"},
            .workingDirectory = EntryValue(title, "Path")};
  }
  bool IsRunning(const char* dosPath) {
    const fs::path program = machine.HostPath(dosPath);
    std::error_code ended;
    for (const std::string& process : NamesIn("/proc")) {
      // The error code keeps names in /proc that are no process, and links that may not be read,
      // from throwing; the path is then empty and matches nothing. A program whose file has been
      // deleted since it started does not match either, as Linux adds a note to the link.
      if (fs::read_symlink("/proc/" + process + "/exe", ended) == program) return true;
    }
    return false;
  }

  // Must stand before applications, which asks it for its folder as the members are set up.
  TempMachine machine;
  DesktopUser user;
  const fs::path applications = machine.Folder() / "data/applications";
  const Bytes game = SampleProgram(ProgramKind::EXE);
};

TEST(PackagedSetup, KnowsTheSizeOfAllElevenFiles) {
  uintmax_t size = 0;
  for (const std::string& name : NamesIn(PACKAGE_FOLDER))
    size += fs::file_size(fs::path(PACKAGE_FOLDER) / name);
  EXPECT_EQ(NamesIn(PACKAGE_FOLDER).size(), 11);
  EXPECT_EQ(SizeInPackagedSetup(), size);
}

TEST_F(RealSetup, InstallsProgramsThatRunFromTheOfferTheShellAndTheirEntries) {
  machine.Put("C:\\CHESS.EXE", CurableSpecimen(game));
  Begin();
  FinishInstalling(ID_BOX_OK);
  // The scan runs in a process of its own, so the file is looked at only when that has gone.
  ASSERT_TRUE(WaitUntil([&] { return !IsRunning("D:\\KAVALON\\MIRROW.EXE"); }));
  EXPECT_EQ(machine.Get("C:\\CHESS.EXE"), game) << "the offered scan";

  ASSERT_EQ(NamesIn(applications).size(), 3);
  for (const std::string& name : NamesIn(applications)) {
    EXPECT_EQ(RunTool({.arguments = {"desktop-file-validate", applications / name}}), "");
  }
  EXPECT_EQ(EntryValue("Kavalon for DOS", "Terminal"), "true");
  EXPECT_EQ(EntryValue("Kavalon for Windows'95", "Terminal"), "false");
  EXPECT_THAT(EntryValue("DeInstall Kavalon", "Exec"), testing::EndsWith("/SETUP.EXE\" \"/DEINSTALL\""));

  machine.PutText("D:\\KAVALON\\TARNBY.INI", "[Vaccination]\r\nScanWithPause = No\r\n");
  // Each round needs a fresh specimen, as the one before has cured it. Tarnby is started once in
  // the machine's own way and once by its desktop entry.
  for (const Command& command : {machine.CommandOf({machine.HostPath("D:\\KAVALON\\TARNBY.EXE"), "C:\\"}),
                                 CommandOfEntry("Kavalon for DOS", " 'C:\\'")}) {
    machine.Put("C:\\CHESS.EXE", CurableSpecimen(game));
    EXPECT_EQ(RunCommand(command).exitCode, 0);
    EXPECT_EQ(machine.Get("C:\\CHESS.EXE"), game);
  }
}

TEST_F(RealSetup, TheInstalledMonitorFindsItsDirectoryThroughSystemIni) {
  SKIP_WITHOUT_FUSE();
  machine.Put("C:\\CHESS.EXE", CurableSpecimen(game));
  Install();
  const fs::path infected = machine.HostPath("C:\\CHESS.EXE");
  RunningMonitor monitor(machine, machine.CommandOf({machine.HostPath("D:\\KAVALON\\Ostrel.VxD")}));
  EXPECT_NE(machine.Run({"cat", infected}).exitCode, 0);
  EXPECT_THAT(machine.GetText("D:\\KAVALON\\Ostrel.LOG"), HasSubstr(CURABLE_SPECIMEN_NAME));
}

TEST_F(RealSetup, ReplacesAndRemovesARunningProgramAndNothingOfTheUsers) {
  WriteHostFile(applications / "other.desktop", AsBytes("[Desktop Entry]\n"));
  Install();
  ChildProcess running(CommandOfEntry("DeInstall Kavalon"));
  ASSERT_TRUE(WaitUntil([&] { return IsRunning("D:\\KAVALON\\SETUP.EXE"); }));
  // The SETUP.EXE to be replaced is running, and Linux does not let a running program's file be
  // written to. The new one has to take the place of the old rather than overwrite it.
  Install();
  EXPECT_EQ(machine.GetText(SYSTEM_INI), EDITED_SYSTEM_INI);
  EXPECT_EQ(NamesIn(applications).size(), 4);
  EXPECT_EQ(NamesIn(machine.HostPath("D:\\KAVALON")), NamesIn(PACKAGE_FOLDER));

  ChildProcess runningAnew(CommandOfEntry("DeInstall Kavalon"));
  ASSERT_TRUE(WaitUntil([&] { return IsRunning("D:\\KAVALON\\SETUP.EXE"); }));
  machine.PutText("D:\\KAVALON\\REPORT.DOC", "the user's");
  machine.SetProgram("D:\\KAVALON\\SETUP.EXE");
  Begin(" De-Install Kavalon from this system?");
  user.Dismiss("Information", "De-installation successful.");
  EXPECT_EQ(Run("/DEINSTALL"), 0);
  EXPECT_THAT(NamesIn(machine.HostPath("D:\\KAVALON")), ElementsAre("REPORT.DOC"));
  EXPECT_THAT(NamesIn(applications), ElementsAre("other.desktop"));
  EXPECT_EQ(machine.GetText(SYSTEM_INI), "[386Enh]\r\n");
}

TEST_F(RealSetup, RestoresAProgramThatRuns) {
  machine.CopyIn(PACKAGE_FOLDER, "D:\\KAVALON");
  machine.PutText("D:\\KAVALON\\TARNBY.EXE", "newer");
  machine.PutText("D:\\KAVALON\\BACKUP\\TARNBY.EXE", "#!/bin/sh\necho older\n");
  Begin();
  user.Dismiss("Installation Aborted", "Old version successfully restored!");
  EXPECT_EQ(Run("/RES"), 0);
  // Running the file shows more than its bytes would: it has to come back as a program that can be
  // started.
  EXPECT_EQ(machine.Run({machine.HostPath("D:\\KAVALON\\TARNBY.EXE")}).output, "older\n");
}

// An older package of the same eleven files, each with other bytes, and a Tarnby that says that it is older.
std::map<std::string, Bytes> PutOlderPackage(TempMachine& machine) {
  const fs::path folder = machine.CopyIn(PACKAGE_FOLDER, "D:\\KAVALON");
  std::map<std::string, Bytes> older;
  for (const std::string& name : NamesIn(folder)) {
    std::string contents = ReadHostText(folder / name);
    contents = name == "TARNBY.EXE" ? "#!/bin/sh\necho older\n" : contents + "older";
    machine.PutText("D:\\KAVALON\\" + name, contents);
    older[name] = AsBytes(contents).ToBytes();
  }
  return older;
}

TEST_F(RealSetup, PutsBackTheOlderPackageThatItReplacedByteForByte) {
  std::map<std::string, Bytes> older = PutOlderPackage(machine);
  Install();
  std::set<std::string> names = NamesIn(PACKAGE_FOLDER);
  names.insert("BACKUP");
  EXPECT_EQ(NamesIn(machine.HostPath("D:\\KAVALON")), names);
  for (const std::string& name : NamesIn(PACKAGE_FOLDER)) {
    // Compared with S: and not with PACKAGE_FOLDER, because the constructor has changed MIRROW.INI
    // on S:.
    EXPECT_EQ(machine.Get("D:\\KAVALON\\" + name), machine.Get("S:\\DISK\\" + name)) << name;
  }

  Begin();
  user.Dismiss("Installation Aborted", "Old version successfully restored!");
  EXPECT_EQ(Run("/RES"), 0);
  // Setup itself stays, and can install the newer package again.
  older.erase("SETUP.EXE");
  for (const auto& [name, contents] : older) EXPECT_EQ(machine.Get("D:\\KAVALON\\" + name), contents) << name;
  EXPECT_THAT(NamesIn(machine.HostPath("D:\\KAVALON\\BACKUP")), IsEmpty());
  EXPECT_EQ(machine.Run({machine.HostPath("D:\\KAVALON\\TARNBY.EXE")}).output, "older\n");
}

TEST_F(RealSetup, SavesNothingWithNoBak) {
  PutOlderPackage(machine);
  Begin();
  FinishInstalling(ID_BOX_CANCEL, "/NOBAK");
  EXPECT_EQ(NamesIn(machine.HostPath("D:\\KAVALON")), NamesIn(PACKAGE_FOLDER));
}

TEST_F(RealSetup, CopiesNothingForTheEnvironmentOnly) {
  Begin();
  // Only the folder question is answered here: with /ENVONLY Setup neither reports a completed
  // installation nor offers a scan.
  Configure();
  EXPECT_EQ(Run("/ENVONLY"), 0);
  EXPECT_THAT(NamesIn(machine.HostPath("D:\\")), IsEmpty());
  EXPECT_EQ(machine.GetText(SYSTEM_INI), EDITED_SYSTEM_INI);
  EXPECT_EQ(NamesIn(applications).size(), 3);
}

TEST_F(RealSetup, AsksOnceForTheRestOfASplitPackageAndEveryQuestionCanBeClosed) {
  machine.MakeDirectory("S:\\TWO");
  for (const std::string name : {"MIRROW.EXE", "MIRROW.HLP"}) {
    fs::rename(machine.HostPath("S:\\DISK\\" + name), machine.HostPath("S:\\TWO\\" + name));
  }
  const auto close = [](const Window& window) { window.Close(); };
  user.At("Confirmation!", close);
  EXPECT_EQ(Run(), 0);
  user.Click("Confirmation!", ID_BOX_OK);
  user.At("Select destination drive", close);
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(NamesIn(machine.HostPath("D:\\")), IsEmpty());

  Begin();
  user.At(SOURCE_DIALOG, close);
  user.Dismiss("Confirmation", "Are you sure to abort install?");
  user.Dismiss("Installation Aborted", "Installation aborted");
  // Closing one of the first two dialogs ends with 0, but giving up at the source dialog ends with
  // 1.
  EXPECT_EQ(Run(), 1);

  Begin();
  user.At(SOURCE_DIALOG, [](const Window& dialog) {
    EXPECT_EQ(dialog.FocusedControl(), ID_SOURCE_PATH);
    dialog.Type(ID_SOURCE_PATH, "s:\\two");
    dialog.Press(Qt::Key_Return);
  });
  // Two files are missing from DISK, but only one answer to the source dialog was laid down, so a
  // second question would find none.
  FinishInstalling();
  EXPECT_EQ(NamesIn(machine.HostPath("D:\\KAVALON")), NamesIn(PACKAGE_FOLDER));
}

}  // namespace
}  // namespace kavalon::setup
