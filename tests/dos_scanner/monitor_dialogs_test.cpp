/*
 * Tests the two dialogs that configure the resident monitor OSTREL: its options and its
 * permissions for single files. Accepted changes stay in the program until Save configurations
 * writes them to two files in C:\, while Apply puts them into the monitor's control block in the
 * test machine's memory. The tests therefore build the expected files byte by byte and compare the
 * block at fixed offsets. The fixture opens the Configure pull-down for the first run; a test that
 * runs the program again has to open it itself.
 */
#include "base/format.h"
#include "dos_scanner/resident/monitor_configuration.h"
#include "dos_scanner/viewers/monitor_log.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {
namespace {

using testing::ElementsAre;

constexpr const char* SETTINGS = "C:\\OSTREL.DAT";
constexpr const char* PERMISSIONS = "C:\\FILEPERM.DAT";
// Segment and offset: 3000h * 16 + 100h gives the linear address 30100h.
constexpr FarPointer BLOCK = {0x3000, 0x0100};
constexpr const char* SAVE_AND_EXIT = "v<Enter><Esc>";

// The file's format, written out once more so that a slip in the program's offsets shows.
Bytes SettingsFile(const Bytes& options, std::string_view logName, uint8_t monitorData = 0) {
  Bytes file(1314);
  const ByteSpan record(file);
  record.Put(0, AsBytes("This is the Data File of Kavalon Anti-Virus Software.\n\r"
                        "Please do not alter this file.\n\r\x1A"));
  // 98 + 1132 = 1230, so this data ends where the eleven option bytes begin, and 1230 + 11 = 1241
  // is where the log name starts.
  record.Sub(98, 1132).Fill(monitorData);
  record.Put(1230, options);
  record.Put(1241, AsBytes(logName));
  // Adds up the plain words and codes each one after it has been added; the other way round the
  // sum would cover coded words. The sum at 96 stays plain and wraps at 16 bits. The loop ends
  // before 1306, so the last eight of the 1314 bytes are neither summed nor coded.
  for (size_t at = 98; at < 1306; at += 2) {
    record.SetU16(96, record.U16(96) + record.U16(at));
    record.SetU16(at, record.U16(at) ^ 0x4B56);
  }
  return file;
}

const Bytes DEFAULT_OPTIONS = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};

// 12 bytes of name padded with NULs, the permission bits and a closing NUL: 14 bytes. A name of 12
// characters has no NUL of its own.
std::string Record(std::string name, char bits) {
  name.resize(12);
  return name + bits + '\0';
}

// 490 = 35 * 14, the room for 35 records. Unused ones are all NULs.
std::string AllRecords(std::string used) {
  used.resize(490);
  return used;
}

class MonitorDialogs : public TarnbyTest {
 protected:
  MonitorDialogs() {
    windows95Edition = false;
    machine.PutText("C:\\KAVALON\\OSTREL.SYS", "");
    User().Type("<Right>");
  }

  // The offset may be negative, which lets a test reach the byte before the block.
  ByteSpan Block(int offset, size_t count) { return machine.TheMachine().Memory().At(BLOCK + offset, count); }

  // Everything that Apply may write starts out as EEh.
  void LoadMonitor() {
    machine.TheMachine().TheResidents().dosMonitorControlBlock = BLOCK;
    Block(-1, 0x800).Fill(0xEE);
  }

  FileAttributes AttributesOf(const char* path) { return machine.TheDos().Status(path).value().attributes; }
};

TEST_F(MonitorDialogs, SettingsAreSavedAndComeBackInTheNextRun) {
  User().Type("o").Expect("for files accessed").Type("<Up><Up>").Expect("Check for viral activity");
  User().Type("<Tab><Down><Tab><Right><Tab> <Tab>d:\\events.log<Tab>");
  User().Type("<Right><Up><Left><Down><Down><Left><ShiftTab><Tab><Tab><Right><Enter>").Type(SAVE_AND_EXIT);
  Run();
  const Bytes saved = SettingsFile({1, 2, 0, 0, 0, 2, 1, 1, 0, 2, 0}, "D:\\EVENTS.LOG");
  EXPECT_EQ(machine.Get(SETTINGS), saved);
  // Read-only (1), hidden (2) and system (4) together.
  EXPECT_EQ(AttributesOf(SETTINGS), 7);
  EXPECT_FALSE(machine.Exists(PERMISSIONS));
  EXPECT_THAT(lastConsole->tones, ElementsAre(1500, 2000, 1500, 600));

  // What is changed before Esc must not reach the file. This second save also has to replace a
  // file that the first one left read-only.
  User().Type("<Right>o<Down><Tab><Down><Esc>o").Expect("D:\\EVENTS.LOG").Type("<Enter>").Type(SAVE_AND_EXIT);
  Run();
  EXPECT_EQ(machine.Get(SETTINGS), saved);
}

TEST_F(MonitorDialogs, ADamagedFileOrAnImpossibleValueGivesTheDefaults) {
  // The 9 and the 5Ah filling have no control in the dialog that a script here sets, but a sound
  // file must come back with both unchanged. 49 characters is a log name that is still accepted.
  const Bytes sound = SettingsFile({1, 1, 1, 2, 2, 2, 1, 1, 9, 3, 1}, std::string(49, 'L'), 0x5A);
  const auto changedAt = [&](size_t offset) {
    Bytes file = sound;
    ++file[offset];
    return file;
  };
  const Bytes defaults = SettingsFile(DEFAULT_OPTIONS, "C:\\OSTREL.LOG");
  // Byte 95 is padding behind the 88 bytes of text, 96 belongs to the sum and 1305 is the last
  // coded byte. The next file is one byte short. A name of 73 characters fills its field to the
  // end of the file and leaves no NUL to end it.
  const std::pair<Bytes, Bytes> cases[] = {
      {sound, sound},
      {changedAt(95), defaults},
      {changedAt(96), defaults},
      {changedAt(1305), defaults},
      {Bytes(sound.begin(), sound.end() - 1), defaults},
      {SettingsFile({3, 0, 0, 0, 0, 255, 0, 0, 0, 4, 3}, std::string(50, 'L')), defaults},
      {SettingsFile(DEFAULT_OPTIONS, std::string(73, 'L')), defaults}};
  for (const auto& [stored, expected] : cases) {
    // The save of the round before left the file read-only, which would stand in the way of the
    // next one.
    machine.TheDos().SetAttributes(SETTINGS, ATTRIBUTE_NORMAL);
    machine.Put(SETTINGS, stored);
    User().Type("o<Enter>").Type(SAVE_AND_EXIT);
    Run();
    EXPECT_EQ(machine.Get(SETTINGS), expected) << &stored - &cases[0].first;
    User().Type("<Right>");
  }
}

TEST_F(MonitorDialogs, ApplyWritesTheSettingsIntoTheControlBlock) {
  machine.Put(SETTINGS, SettingsFile({0, 1, 2, 0, 1, 2, 1, 1, 9, 3, 1}, "C:\\L"));
  LoadMonitor();
  const auto expectBlock = [this](uint8_t disabled, uint8_t level) {
    // Copies the two values, since the check runs during Run, when the parameters of expectBlock
    // are gone.
    return [=, this] {
      // The EEh bytes must be left alone by Apply. The eleven options start at 725h with the ninth
      // written as 0 although the file has 9 there, and the log name follows at 730h with its NUL.
      EXPECT_THAT(Block(0x721, 21).ToBytes(), ElementsAre(0xEE, disabled, 0xEE, 0xEE, 0, 1, 2, 0, 1, 2, 1, 1,
                                                          0, 3, level, 'C', ':', '\\', 'L', 0, 0xEE));
    };
  };
  // Enter only keeps the settings in the program; the block is written by Apply.
  User().Type("o<Enter>").Then([&] { EXPECT_EQ(Block(0x725, 1).U8(0), 0xEE); });
  User().Type("o").ClickOn("Apply").Then(expectBlock(0, 1));
  // Disabled: neither a click nor Tab reaches the other controls.
  User().Type("o").ClickOn("Disabled").ClickOn("Standard").Type("<Tab><ShiftTab><Tab><Enter>");
  User().Then(expectBlock(1, 0)).Type("o<Esc>o").Expect("Virus prevention disabled");
  User().Then([&] { Block(-1, 1).Fill(0); }).Type("<Up>").ClickOn("Apply").Then(expectBlock(0, 0));
  User().Type("o<Down><Enter>").Type(SAVE_AND_EXIT);
  Run();
  EXPECT_EQ(machine.Get(SETTINGS), SettingsFile({0, 1, 2, 0, 1, 2, 1, 1, 0, 3, 0}, "C:\\L"));
}

TEST_F(MonitorDialogs, ApplyNeedsAMonitorWithItsTables) {
  for (const bool loaded : {false, true}) {
    if (loaded) LoadMonitor();
    // LoadMonitor leaves EEh here, which counts as tables being present. Four zeros stand for a
    // monitor without them.
    Block(0x10, 4).Fill(0);
    const Bytes before = Block(0x40, 0x780).ToBytes();
    for (const auto& [key, topic] : {std::pair{"o", "OnlineMonitoring"}, std::pair{"c", "FilePermissions"}}) {
      User().Type(key).ClickOn("Apply").Expect("OSTREL not active in memory.");
      // Here Right leads to the Help of the message box. The next line goes to the Help of the
      // dialog beneath, which must have a topic of its own.
      User().Type("<Right><Enter>").Expect("OstrelNotActive").Type("<Esc><Esc>");
      User().Type("<Right><Right><Right><Enter>").Expect(topic).Type("<Esc><Esc>");
    }
    User().Type("<Esc>");
    Run();
    EXPECT_EQ(Block(0x40, 0x780).ToBytes(), before);
    User().Type("<Right>");
  }
}

TEST_F(MonitorDialogs, PermissionsAreEditedAppliedSavedAndReadAgain) {
  LoadMonitor();
  // The second `a` has no extension, yet it must not lead to another record beside A.COM.
  User().Type("c<Del><Tab><Enter>a.com<Enter><Tab> <Up> <ShiftTab>b<Enter>a<Enter>");
  User().Type("longname.exe<ShiftTab><Ins>").ClickOn("Can format").ClickOn("B.COM").ClickOn("Delete");
  // Both records are deleted after Apply, but Esc drops that, so the file still gets what the
  // block got.
  User().ClickOn("Apply").Type("c<Del><Del><Esc>").Type(SAVE_AND_EXIT);
  Run();
  const std::string records = AllRecords(Record("A.COM", '\x82') + Record("LONGNAME.EXE", '\x20'));
  // One byte more on either side: 492 = 1 + 490 + 1. The two EEh show that nothing outside the
  // table was written.
  EXPECT_EQ(Block(0x52B, 492).AsText(), '\xEE' + records + '\xEE');
  EXPECT_EQ(machine.GetText(PERMISSIONS), ")(*&^%$#@!" + records);
  EXPECT_EQ(AttributesOf(PERMISSIONS), 7);

  User().Type("<Right>c<Down>").Expect("file name LONGNAME.EXE").Type("<Del>").Expect("file name A.COM");
  User().Type("<Enter>").Type(SAVE_AND_EXIT);
  Run();
  EXPECT_EQ(machine.GetText(PERMISSIONS), ")(*&^%$#@!" + AllRecords(Record("A.COM", '\x82')));
}

TEST_F(MonitorDialogs, AFullTableTakesNoMoreAndADamagedOneOnlyItsWholeRecords) {
  std::string full = ")(*&^%$#@!";
  // One record more than the 35 that fit.
  for (int i = 0; i < 36; ++i) full += Record(Format("p%02d.com", i), 2);
  machine.PutText(PERMISSIONS, full);
  User()
      .Type("c<Tab>new<Enter><ShiftTab><End><Del><Tab>p00<Enter>end<Enter>")
      .ClickOn("Ok")
      .Type(SAVE_AND_EXIT);
  Run();
  // `new` finds no room, and `p00` is there already, so only `end` takes the place of the deleted
  // last record, number 34 counted from 0, at 10 + 34 * 14 = 486. The 36th record stays in the
  // file as it was.
  EXPECT_EQ(machine.GetText(PERMISSIONS), std::string(full).replace(10 + 34 * 14, 14, Record("END.com", 0)));
  // 27 bytes are one record of 14 and 13 bytes of the next, which is dropped. Without the first
  // byte of the mark nothing is read at all.
  EXPECT_EQ(ParseFilePermissions(AsBytes(full).Sub(0, 10 + 27)).size(), 1U);
  EXPECT_TRUE(ParseFilePermissions(AsBytes(full).Sub(1)).empty());
}

TEST_F(MonitorDialogs, AFailedWriteOfEitherFileIsReportedAndLosesNothing) {
  const std::pair<const char*, Bytes> files[] = {
      {PERMISSIONS, AsBytes(")(*&^%$#@!" + Record("A.COM", 2)).ToBytes()},
      {SETTINGS, SettingsFile(DEFAULT_OPTIONS, "C:\\OLD.LOG")}};
  for (int write = 1; const auto& [path, contents] : files) {
    machine.TheDos().SetAttributes(path, ATTRIBUTE_NORMAL);
    machine.Put(path, contents);
    FaultyDos& dos = Faults();
    // The fault is set only when the script reaches the save. Both files have changes by then, so
    // the first round's failure hits the permissions and the second write, in the second round,
    // the settings.
    User().Type("o<Up><Enter>c<Del><Enter>").Then([&] { dos.write.FailAt(write++); });
    User().Type("v").Expect("Error saving configuration!").Type("<Enter><Esc>");
    Run();
    EXPECT_EQ(machine.Get(path), contents) << path;
    // The test cleared the attributes beforehand, so a failed save must still leave the old file
    // protected.
    EXPECT_EQ(AttributesOf(path), 7) << path;
    User().Type("<Right>");
  }
}

TEST_F(MonitorDialogs, TheLogViewerReadsTheFileThatTheSettingsName) {
  // Not the default name, so the viewer can find this log only through the settings.
  machine.Put(SETTINGS, SettingsFile(DEFAULT_OPTIONS, "D:\\EVENTS"));
  Bytes log = {5, 'Y', 0x97, 0x19, 0x01, 0x01};
  log.resize(DosMonitorLogRecord::SIZE);
  machine.Put("D:\\EVENTS", log);
  User().Type("<Right>o").ClickOn("Full").Expect("Formatting disk.").Type("<Esc><Esc>");
  Run();
}

}  // namespace
}  // namespace kavalon::tarnby
