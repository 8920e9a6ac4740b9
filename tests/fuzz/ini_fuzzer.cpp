// Any text as each of the settings files and as Mirrow's help, under each of its readers.
#include "base/text.h"
#include "dos_scanner/settings/file_filters.h"
#include "dos_scanner/settings/ini_file.h"
#include "dos_scanner/settings/schedule.h"
#include "monitor/settings/online_settings.h"
#include "platform/desktop/help_file.h"
#include "platform/machine/configuration.h"
#include "setup/system/text_edits.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/input.h"
#include "tests/fuzz/harness/machines.h"
#include "win_scanner/scan/file_selection.h"
#include "win_scanner/settings/configuration.h"

namespace kavalon::fuzz {
namespace {

// A fixed day instead of the clock's, so that an input gives the same result on every run.
constexpr DosDate TODAY = {1997, 3, 9};

// The due test and the two file filters are called for any settings the text gives, and their
// answers are dropped. The stamp is then written into the same file, which must no longer count as
// pending for that day and must still read as the same settings.
void ReadAsTarnby(TempMachine& machine, ByteView text) {
  constexpr std::string_view PATH = "C:\\KAVALON\\TARNBY.INI";
  machine.Put(PATH, text);
  Dos& dos = machine.TheDos();
  const tarnby::DosScannerSettings settings = tarnby::ReadIniFile(dos, PATH);
  IsScheduledScanDue(settings, TODAY);
  IsFileToScan(settings, "GAME.BIN");
  IsFileExcluded(settings, "C:\\GAMES\\OLD", "GAME.COM");

  tarnby::StampScheduledScanRun(dos, PATH, TODAY);
  Require(!tarnby::IsScheduledScanPending(dos, PATH, TODAY), "a scheduled scan runs once a day");
  Require(tarnby::ReadIniFile(dos, PATH) == settings, "the stamp changes no setting");
  // Compares two saved texts and not the input, which may hold lines and spellings that saving
  // does not keep.
  const std::string saved = SettingsToText(settings);
  Require(SettingsToText(tarnby::SettingsFromText(saved)) == saved, "saved settings are read back");
}

// What reading both files and saving them again leaves in them, case apart.
std::string ReadAndSave(TempMachine& machine, const mirrow::Package& package) {
  // Starts from a new configuration each time, so what the second call returns can come only from
  // the files that the first call wrote.
  mirrow::Configuration configuration(package.paths);
  ReadMirrowIni(package, configuration);
  ReadOstrelIni(package, configuration.online);
  // The two list tests and the report path are worked out for their own sake. Nothing is done with
  // their answers.
  InFilesToScanList(configuration.scan, "A game with a long name.bin");
  InSkipList(configuration.scan, "C:\\Games\\Old", "Game.com");
  package.paths.ReportPath(configuration.scan.reportFileName);
  WriteMirrowIni(package, configuration.scan);
  WriteOstrelIni(package, configuration.online);
  return ToUpper(machine.GetText(package.paths.MirrowIni()) + machine.GetText(package.paths.OstrelIni()));
}

void ReadAsMirrow(TempMachine& machine, ByteView text) {
  const mirrow::Package package = {machine.TheDos(NameStyle::LONG),
                                   mirrow::PackagePaths("C:\\KAVALON\\MIRROW.EXE")};
  // The same text serves as both files, so each reader also meets the other one's settings.
  machine.Put(package.paths.MirrowIni(), text);
  machine.Put(package.paths.OstrelIni(), text);
  // The first round turns any text into the form that saving gives. From then on a further round
  // must change nothing.
  const std::string saved = ReadAndSave(machine, package);
  Require(ReadAndSave(machine, package) == saved, "saved settings are read back");
}

void ReadAsOstrel(TempMachine& machine, ByteView text) {
  machine.Put("C:\\WINDOWS\\SYSTEM.INI", text);
  ostrel::FindInstallDirectory(machine.TheDos(NameStyle::LONG));
  machine.Put("C:\\KAVALON\\OSTREL.INI", text);
  // The store is handed a Dos of its own, apart from the one that the machine keeps.
  ostrel::SettingsStore store(machine.TheMachine().NewDos(NameStyle::LONG), "C:\\KAVALON\\");
  store.ReadOnlineIni();
  const ostrel::OnlineSettings settings = store.Current();
  Require(settings.logFileName != settings.backupFileName, "the log is not its own backup");
}

// Only read: a machine made of it could lead to any file of the host.
void ReadAsMachine(TempMachine& machine, ByteView text) {
  // Lies beside the drive folders, which are all that EmptiedMachine clears, so it stays until the
  // next text overwrites it.
  WriteHostFile(machine.Folder() / "machine.ini", text);
  std::string error;
  const bool isRead = ReadConfiguration({.machineFolder = machine.Folder()}, error).has_value();
  // Holds both ways: a refusal must give a reason, and a configuration that was read must leave
  // none.
  Require(isRead == error.empty(), "a refusal has its reason");
}

void EditAsSetup(TempMachine& /*machine*/, ByteView text) {
  using namespace setup;
  // No value means that the text offers no place for the line, and then there is nothing to check.
  if (const std::optional<std::string> edited = WithMonitorLine(text.AsText(), DRIVE_C)) {
    Require(HasMonitorLine(*edited, DRIVE_C), "the monitor's line is found where it was put");
    Require(!HasMonitorLine(WithoutMonitorLine(*edited, DRIVE_C), DRIVE_C), "the monitor's line is removed");
  }
  // Unlike the monitor's line, this one must go into any text, even an empty one.
  const std::string autoexec = WithScannerLines(text.AsText(), DRIVE_C);
  Require(HasScannerLine(autoexec), "the scanner's line is found where it was put");
  WithoutScannerLines(autoexec, DRIVE_C);
}

void ReadAsMirrowsHelp(TempMachine& /*machine*/, ByteView text) {
  // One text is both the contents and the topics, so a single input can hold an entry and the
  // topic it leads to. An entry without a context leads nowhere and passes.
  const HelpFile help = HelpFile::Parse(text.AsText(), text.AsText());
  for (const HelpContentsEntry& entry : help.contents)
    Require(!entry.context || help.topics.contains(*entry.context), "the contents lead to topics");
}

// The first byte of an input picks the reader by its remainder by 6, and the seeds count on this
// order. A new reader belongs at the end.
constexpr void (*READERS[])(TempMachine&, ByteView) = {ReadAsTarnby,  ReadAsMirrow, ReadAsOstrel,
                                                       ReadAsMachine, EditAsSetup,  ReadAsMirrowsHelp};

}  // namespace

std::vector<Bytes> Seeds() {
  // These lists fit the names that ReadAsTarnby asks about: *.BIN takes in GAME.BIN, and
  // C:\GAMES\OLD\*.COM covers GAME.COM in that folder.
  const std::string full = tarnby::SettingsToText(
      {.includeFileSpecs = {"*.BIN"}, .excludeFilePaths = {"C:\\GAMES\\OLD\\*.COM", "OLD\\GAME.COM"}});
  return {
      Joined({Bytes{0}, PackageFile("TARNBY.INI")}),
      Joined({Bytes{0}, AsBytes(full)}),
      Joined({Bytes{1}, PackageFile("MIRROW.INI")}),
      Joined({Bytes{1}, AsBytes(full)}),
      Joined({Bytes{1}, PackageFile("Ostrel.Ini")}),
      Joined({Bytes{2}, PackageFile("Ostrel.Ini")}),
      Joined({Bytes{2}, AsBytes("[386Enh]\r\ndevice=C:\\KAVALON\\Ostrel.VxD\r\n")}),
      Joined({Bytes{3}, AsBytes("[drives]\nC = c, readonly\nD = c/WINDOWS, remote\nA = machine.ini\n"
                                "[machine]\nmemory = machine.ini, readonly\ndisplay = mono\n")}),
      Joined({Bytes{4},
              AsBytes("PATH C:\\DOS\r\nSET PATH=%PATH%;C:\\BIN\r\nWIN\r\n[386Enh]\r\ndevice=*vpd\r\n")}),
      Joined({Bytes{5}, AsBytes("1 Scanning\r\n2 A drive=10\r\n.topic 10 A drive\r\nSee [this](10).\r\n")})};
}

void TryInput(ByteView bytes) {
  Input input(bytes);
  // A statement of its own, as the choice must be taken off the input before Take hands over the
  // rest.
  const auto read = input.OneOf(READERS);
  read(EmptiedMachine(), input.Take());
}

}  // namespace kavalon::fuzz
