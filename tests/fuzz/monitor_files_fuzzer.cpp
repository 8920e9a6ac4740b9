// What the two monitors leave or send, and the settings block that the on-line monitor is sent.
#include "dos_scanner/resident/monitor_configuration.h"
#include "dos_scanner/viewers/log_viewer.h"
#include "dos_scanner/viewers/text_lines.h"
#include "monitor/settings/online_settings.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/input.h"
#include "tests/fuzz/harness/machines.h"
#include "tests/fuzz/harness/scripted_screen.h"
#include "win_scanner/online/event_text.h"
#include "win_scanner/viewer/viewed_text.h"

namespace kavalon::fuzz {
namespace {

using namespace tarnby;

void ViewDosMonitorLog(Input& input) {
  TempMachine& machine = EmptiedMachine();
  Dos& dos = machine.TheDos();
  ScriptedScreen screen;
  // Takes the first flag, and the line below it the second. The log is whatever follows.
  const DateRange range = {.from = {1990, 1, 1}, .to = {1999, 12, 31}, .full = input.Flag()};
  // Without a place for the text, the events are shown page by page.
  const std::string_view text = input.Flag() ? "C:\\NONE\\EVENTS.TXT" : "C:\\EVENTS.TXT";
  // Queued before the viewer runs, as it asks for keys while it works.
  screen.console.Type("<Enter><Enter>");
  machine.Put(DEFAULT_MONITOR_LOG, input.Take());
  FilterMonitorLog(screen.ui, dos, DEFAULT_MONITOR_LOG, text, range);
}

void ViewOnlineLog(Input& input) {
  constexpr std::string_view PATH = "C:\\REPORT.LOG";
  TempMachine& machine = EmptiedMachine();
  // The same file goes through the Windows viewer's loader, which must just get through it, and
  // through the DOS viewer's, whose lines are measured.
  machine.Put(PATH, input.Take());
  mirrow::LoadViewedText(machine.TheDos(), PATH);
  for (const std::string& line : ReadViewerLines({machine.TheDos(), PATH, FileAccess::READ}, 0))
    Require(line.size() <= VIEWED_LINE_WIDTH, "a line fits the viewer");
}

// With its checksum made right.
void LoadSettingsFile(Input& input) {
  constexpr size_t CHECKSUM = 96;
  constexpr size_t SUMMED_END = 1306;
  constexpr uint16_t SCRAMBLE_VALUE = 0x4B56;
  Bytes file = input.Take().ToBytes();
  uint16_t sum = 0;
  // Adds up the 604 words from offset 98 up to 1306, each one XORed first, and lets the sum wrap
  // at 16 bits. A zero word thus adds 0x4B56. The checksum's own word at 96 is left out, as it
  // cannot be part of its own sum.
  for (size_t at = CHECKSUM + 2; at < SUMMED_END; at += 2) sum += ByteView(file).U16(at) ^ SCRAMBLE_VALUE;
  // A mutated file would hardly ever carry the right sum by itself, and the loader's handling of
  // the fields would go untried.
  ByteSpan(file).SetU16(CHECKSUM, sum);

  TempMachine& machine = EmptiedMachine();
  machine.Put("C:\\OSTREL.DAT", file);
  const MonitorSettingsFile settings = LoadMonitorSettings(machine.TheDos());
  // The save must come first, as the second load reads what it wrote. The two are compared in
  // their encoded form.
  Require(SaveMonitorSettings(machine.TheDos(), settings) &&
              LoadMonitorSettings(machine.TheDos()).ChecksumAndScramble() == settings.ChecksumAndScramble(),
          "saved settings are read back");
}

void LoadPermissionsFile(Input& input) {
  TempMachine& machine = EmptiedMachine();
  machine.Put("C:\\FILEPERM.DAT", input.Take());
  const FilePermissions permissions = LoadFilePermissions(machine.TheDos());
  // Checked before the save, as the limit has to hold for what was loaded from any file.
  Require(permissions.size() <= MAX_PERMITTED_PROGRAMS, "the permissions fit the control block");
  Require(SaveFilePermissions(machine.TheDos(), permissions) &&
              PermissionRecords(LoadFilePermissions(machine.TheDos())) == PermissionRecords(permissions),
          "saved permissions are read back");
}

void ShowEvents(Input& input) {
  // Any status and any time that the parser lets through must be turned into text, so the texts
  // themselves are dropped.
  for (const MonitorEventRecord& event : ParseMonitorEvents(input.Take())) {
    mirrow::EventActionText(event.status);
    mirrow::EventTimeText(event.time);
  }
}

void ApplySettingsBlock(Input& input) {
  const std::optional<OnlineSettingsBlock> block = OnlineSettingsBlock::Parse(input.Take());
  // A refused block ends the trial before a machine is set up for it.
  if (!block) return;
  TempMachine& machine = EmptiedMachine();
  ostrel::SettingsStore store(machine.TheMachine().NewDos(NameStyle::LONG), "C:\\KAVALON\\");
  store.Apply(*block);
  const ostrel::OnlineSettings settings = store.Current();
  // Must hold whatever names the block brings, even when it gives the same one that the backup
  // has.
  Require(settings.logFileName != settings.backupFileName, "the log is not its own backup");
}

// The first byte of an input picks the reader by its remainder by 6, so the seeds depend on this
// order.
constexpr void (*READERS[])(Input&) = {ViewDosMonitorLog,   ViewOnlineLog, LoadSettingsFile,
                                       LoadPermissionsFile, ShowEvents,    ApplySettingsBlock};

Bytes DosMonitorLog() {
  Bytes log;
  for (uint8_t kind = 1; kind <= 7; ++kind) {
    Append(log, Joined({Bytes{kind, 'Y', 0x97, 0x19, 9, 3, 0x30, 0x12, 0}, AsBytes("C:\\GAME.COM")}));
    // Fills each record up with blanks to its full size, so that the next one starts at a multiple
    // of it.
    log.resize(kind * DosMonitorLogRecord::SIZE, ' ');
  }
  return log;
}

}  // namespace

std::vector<Bytes> Seeds() {
  Bytes events = WordOf(1);
  MonitorEventRecord{1, "C:\\GAME.COM", "Test.Append", EVENT_INFECTED, {{1997, 3, 9}, {12, 30, 0}}}.AppendTo(
      events);
  const OnlineSettingsBlock block = {.reportSizeInKb = 100, .reportFileName = "C:\\KAVALON\\REPORT.LOG"};
  // After the reader's number come the two flags of ViewDosMonitorLog. With {0, 0, 0} the text
  // goes to C:\EVENTS.TXT, and with {0, 1, 1} the full form is shown on the screen.
  return {Joined({Bytes{0, 0, 0}, DosMonitorLog()}),
          Joined({Bytes{0, 1, 1}, DosMonitorLog()}),
          Joined({Bytes{1}, AsBytes("Virus\t: Test.Append\r\n\r\n" + std::string(300, '-'))}),
          Joined({Bytes{2}, MonitorSettingsFile().ChecksumAndScramble()}),
          Joined({Bytes{3}, AsBytes(FILEPERM_MAGIC), PermissionRecords({{"FORMAT.COM", 6}, {"SYS.COM", 8}})}),
          Joined({Bytes{4}, events}),
          Joined({Bytes{5}, block.Encode()})};
}

void TryInput(ByteView bytes) {
  Input input(bytes);
  // The reader gets the same Input, which by then stands just past the byte that chose it.
  input.OneOf(READERS)(input);
}

}  // namespace kavalon::fuzz
