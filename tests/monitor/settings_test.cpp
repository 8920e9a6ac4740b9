/*
 * Checks how the monitor's settings are read, from an INI file and from a binary block, and how
 * its event log grows and is rotated. The settings tests write OSTREL.INI to a temporary machine,
 * let a store read it and compare what the store then holds. One store serves a whole test, so
 * each read starts from the values that the reads before it left. The log tests write one fixed
 * event with a limit of ten bytes, through a DOS whose calls can be made to fail.
 */
#include <gtest/gtest.h>

#include "monitor/events/monitor_log.h"
#include "monitor/settings/online_settings.h"
#include "tests/support/machine/faults.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon::ostrel {
namespace {

class Settings : public testing::Test {
 protected:
  // The store outlives the call, so a value that the new text leaves out or spoils keeps what an
  // earlier call set. Several tests below depend on that.
  OnlineSettings Read(std::string_view ini) {
    machine.PutText("C:\\K\\OSTREL.INI", ini);
    EXPECT_TRUE(store.ReadOnlineIni());
    return store.Current();
  }

  TempMachine machine;
  SettingsStore store{machine.TheMachine().NewDos(NameStyle::LONG), "C:\\K\\"};
};

TEST_F(Settings, AreReadWhateverTheLineEndsAndComments) {
  for (const char* ini :
       {"[OnLine]\r\n   Prompt = No\r\n   Operation = DenyAccess\r\n\r\n",
        "[online]\nprompt=no\noperation=deny access",
        "; note\n[OnLine]\nnonsense\nPrompt=No ; why\nOperation=DenyAccess\n[Other]\nPrompt=Yes\n"}) {
    // Sets both values to the opposite first, so that a text which is ignored altogether cannot
    // pass on what the case before it left.
    Read("[OnLine]\nPrompt=Yes\nOperation=Cure\n");
    const OnlineSettings settings = Read(ini);
    EXPECT_FALSE(settings.prompt) << ini;
    EXPECT_EQ(settings.operation, OPERATION_DENY_ACCESS) << ini;
  }
  // Starts from the last case above, with no prompt and access denied. Neither True nor a Yes
  // under [Report] turns the prompt on, and an empty operation does not bring back curing.
  const OnlineSettings kept =
      Read("[OnLine]\nPrompt=True\nOperation=\n[Report]\nPrompt=Yes\nGenerateReport=No");
  EXPECT_FALSE(kept.prompt || kept.generateReport || kept.operation == OPERATION_CURE);

  machine.PutText("C:\\K\\OSTREL.INI", "[OnLine]\nPrompt=Yes");
  // A read-only file must still be read, so reading it may not depend on opening it for writing.
  machine.TheDos().SetAttributes("C:\\K\\OSTREL.INI", ATTRIBUTE_READ_ONLY);
  EXPECT_TRUE(store.ReadOnlineIni() && store.Current().prompt);
}

TEST_F(Settings, ASizeThatIsNoneLeavesTheLimit) {
  // The order matters. 999 gives 999 * 1024 = 1022976 and 150 gives 153600; the four values after
  // that are refused, and each leaves the 153600 standing. 999 is accepted and 1000 is not.
  const std::pair<std::string, int32_t> cases[] = {{"0", 0},         {"999", 1022976}, {"150", 153600},
                                                   {"1000", 153600}, {"12K", 153600},  {"-1", 153600},
                                                   {"", 153600}};
  for (const auto& [value, limit] : cases) {
    EXPECT_EQ(Read("[Report]\nReportFileSizeInKB=" + value).logSizeLimit, limit) << value;
  }
}

TEST_F(Settings, NameTheLogAndItsBackup) {
  // The dot in the directory's name must not be taken for the start of an extension: MON has none,
  // so its backup is MON.BAK.
  const std::string longDirectory = "C:\\MY LOGS.D\\" + std::string(60, 'L') + "\\";
  machine.MakeDirectory(longDirectory.substr(0, longDirectory.size() - 1));
  // The cases build on each other: the empty name keeps MONITOR.TXT from the case before. A
  // directory that does not exist gives the default log, a bare name goes to the store's own
  // directory in capitals, and a log that is itself called .BAK gets .OLD, or log and backup would
  // be one file.
  const std::array<std::string, 3> cases[] = {
      {"C:\\MISSING\\A.LOG", "C:\\K\\Ostrel.LOG", "C:\\K\\Ostrel.BAK"},
      {"monitor.txt", "C:\\K\\MONITOR.TXT", "C:\\K\\MONITOR.BAK"},
      {"", "C:\\K\\MONITOR.TXT", "C:\\K\\MONITOR.BAK"},
      {"MON.BAK", "C:\\K\\MON.BAK", "C:\\K\\MON.OLD"},
      {longDirectory + "MON", longDirectory + "MON", longDirectory + "MON.BAK"},
  };
  for (const auto& [value, log, backup] : cases) {
    const OnlineSettings settings = Read("[Report]\r\nReportFileName = " + value + "\r\n");
    EXPECT_EQ(settings.logFileName, log);
    EXPECT_EQ(settings.backupFileName, backup);
  }
}

// The block as the Windows scanner lays it out, field by field.
TEST_F(Settings, ABlockIsReadByItsOffsets) {
  // Writes the two numbers into the encoded bytes at their offsets, so that Parse is held to the
  // layout and not merely to agreeing with Encode.
  const auto apply = [&](uint32_t operation, int16_t sizeInKb) {
    Bytes block = OnlineSettingsBlock{.prompt = false, .generateReport = false}.Encode();
    ByteSpan(block).SetU32(OnlineSettingsBlock::OPERATION, operation);
    ByteSpan(block).SetU16(OnlineSettingsBlock::REPORT_SIZE, static_cast<uint16_t>(sizeInKb));
    store.Apply(OnlineSettingsBlock::Parse(block).value());
    return store.Current();
  };
  const OnlineSettings denying = apply(2, 999);
  EXPECT_FALSE(denying.prompt || denying.generateReport);
  EXPECT_EQ(denying.operation, OPERATION_DENY_ACCESS);
  EXPECT_EQ(denying.logSizeLimit, 1022976);
  // A block's size is signed and, unlike the one in the file, is not refused when negative: 0xFFFF
  // is read as -1 and gives -1 * 1024.
  const OnlineSettings curing = apply(1, -1);
  EXPECT_EQ(curing.operation, OPERATION_CURE);
  EXPECT_EQ(curing.logSizeLimit, -1024);
}

class Log : public testing::Test {
 protected:
  bool Write() { return WriteMonitorLogRecord(dos, settings, event); }

  TempMachine machine;
  FaultyDos dos{machine.TheDos(NameStyle::LONG)};
  OnlineSettings settings{.logSizeLimit = 10, .logFileName = "C:\\M.LOG", .backupFileName = "C:\\M.BAK"};
  MonitorEventRecord event{1, "C:\\A.COM", "Moth", EVENT_ACCESS_DENIED, {{1997, 3, 3}, {9, 5, 4}}};
  const std::string record =
      "\r\n\r\nTime          :    03/03/1997\xFF     09:05:04\xFF"
      "\r\nFileName      :\xFF\xFF\xFF\xFF"
      "C:\\A.COM"
      "\r\nVirusName     :\xFF\xFF\xFF\xFF"
      "Moth"
      "\r\nStatus        :    Access denied. ";
};

TEST_F(Log, IsRotatedOnceItIsLongerThanItsLimit) {
  // Ten bytes are as long as the limit but not longer, so the first write appends. Only the second
  // finds the log too long, moves it over the older backup and starts a new one.
  machine.PutText("C:\\M.LOG", "0123456789");
  machine.PutText("C:\\M.BAK", "older");
  ASSERT_TRUE(Write());
  EXPECT_EQ(machine.GetText("C:\\M.LOG"), "0123456789" + record);
  ASSERT_TRUE(Write());
  EXPECT_EQ(machine.GetText("C:\\M.BAK"), "0123456789" + record);
  EXPECT_EQ(machine.GetText("C:\\M.LOG"), record);
}

TEST_F(Log, IsAppendedToWhenItCannotBecomeTheBackup) {
  // One record is already longer than ten bytes, so rotation is due. With each rename failing, the
  // new record must still be written and the old one kept.
  machine.PutText("C:\\M.LOG", record);
  dos.rename.FailFrom(1);
  ASSERT_TRUE(Write());
  EXPECT_EQ(machine.GetText("C:\\M.LOG"), record + record);
}

}  // namespace
}  // namespace kavalon::ostrel
