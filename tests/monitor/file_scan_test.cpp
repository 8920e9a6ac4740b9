#include <fcntl.h>

#include <future>

#include "engine/cures/named/check_strings.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/failing_removals.h"
#include "tests/support/machine/host_faults.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon::ostrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using FileScan = MonitorTest;

TEST_F(FileScan, SettingsAndAnswersDecideWhatBecomesOfAnOpen) {
  struct Case {
    const char* ini;
    const char* shown;
    const char* key;
    bool opens;
    bool cures;
    MonitorEventStatus status;
  };
  const Case cases[] = {
      {"", "Infected by Test.Append Virus.", "c", true, true, EVENT_FILE_VACCINATED},
      {"", "Deny Access", "d", false, false, EVENT_ACCESS_DENIED},
      {"", GAME, "i", true, false, EVENT_USER_ALLOWED},
      {"[OnLine]\nOperation=DenyAccess", "Access to the file is denied.", "i", false, false,
       EVENT_ACCESS_DENIED},
      {SILENT_CURE, nullptr, nullptr, true, true, EVENT_FILE_VACCINATED},
      {SILENT_DENY, nullptr, nullptr, false, false, EVENT_ACCESS_DENIED},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(&each - cases);
    machine.Put(GAME, infected);
    Start(each.ini);
    if (each.shown) console.Expect(each.shown).Type(each.key);
    EXPECT_EQ(Open("c:\\Game.com"), each.opens);
    EXPECT_EQ(machine.Get(GAME), each.cures ? clean : infected);
    EXPECT_THAT(TakeStatuses(), ElementsAre(each.status));
  }
}

// Its undo record can be neither emptied nor taken away, so the cure is put back, and no event says that it
// was made.
TEST_F(FileScan, ACureThatDoesNotHoldIsToldAsNotMade) {
  // Each call in turn fails, until it is the emptying of the record at the cure's end, whose removal is
  // tried.
  std::vector<MonitorEventStatus> statuses;
  for (int n = 1; statuses.empty(); ++n) {
    machine.Put(GAME, infected);
    Start(SILENT_CURE);
    const FailingRemovals failing(EIO);
    const ArmedHostFaults faults(HostFault::FAIL, n);
    Open(GAME);
    ASSERT_TRUE(faults.HasStruck());
    if (failing.Calls() > 0) statuses = TakeStatuses();
    TakeStatuses();
  }
  EXPECT_THAT(statuses, ElementsAre(EVENT_UNABLE_TO_VACCINATE));
  machine.Restart();
  EXPECT_EQ(machine.Get(GAME), infected);
}

// Whichever write, cut or flush fails, no event tells of a cure that the file does not have.
TEST_F(FileScan, NoFailureLeavesAnEventOfACureThatWasPutBack) {
  ForEachNthFailure([&](int n) {
    machine.Put(GAME, infected);
    Start(SILENT_CURE);
    bool struck = false;
    {
      const ArmedHostFaults faults(HostFault::FAIL, n, n % 2 == 0 ? ENOSPC : EIO);
      Open(GAME);
      struck = faults.HasStruck();
    }
    const std::vector<MonitorEventStatus> statuses = TakeStatuses();
    machine.Restart();
    const Bytes file = machine.Get(GAME);
    EXPECT_TRUE(file == clean || file == infected);
    if (file != clean) {
      EXPECT_THAT(statuses, testing::Not(testing::Contains(EVENT_FILE_VACCINATED)));
    }
    return struck;
  });
}

TEST_F(FileScan, AVirusBeneathACuredOneIsFoundAndRefusesTheOpen) {
  machine.Put(GAME, CurableSpecimen(CurableSpecimen(IncurableSpecimen(clean))));
  Start();
  console.Expect("Test.Append").Type("c").Expect("Test.NoVaccine").Type("c");
  console.Expect("Vaccine not available for this virus.").Type(" ");
  EXPECT_FALSE(Open(GAME));
  EXPECT_EQ(machine.Get(GAME), IncurableSpecimen(clean));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_FILE_VACCINATED, EVENT_FILE_VACCINATED, EVENT_NO_VACCINE));
}

TEST_F(FileScan, AMacroVirusGoesByItsOwnNameUntilItIsCleaned) {
  constexpr const char* LETTER = "C:\\LETTER.DOT";
  machine.Put(LETTER, MacroSpecimen());
  Start();
  console.Expect("Infected by Test.Macro Virus.").Type("c");
  EXPECT_TRUE(Open(LETTER) && Open(LETTER));
  EXPECT_THAT(machine.GetText(LETTER), AllOf(Not(HasSubstr("Test.Macro")), HasSubstr("Letterhead")));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_FILE_VACCINATED));
}

TEST_F(FileScan, AFileIsRefusedWhileItsCureFailsOrIsUnfinished) {
  Start(SILENT_CURE);
  machine.Put(GAME, infected);
  machine.TheDos().SetAttributes(GAME, ATTRIBUTE_READ_ONLY);
  EXPECT_FALSE(Open(GAME));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_UNABLE_TO_VACCINATE));

  // Ten passes that each cured, and still a virus: the cures are given up, and none of them is claimed.
  Bytes layers = clean;
  for (int layer = 0; layer < 11; ++layer) layers = CurableSpecimen(layers);
  machine.Put("C:\\DEEP.COM", layers);
  EXPECT_FALSE(Open("C:\\DEEP.COM"));
  const std::vector<MonitorEventRecord> events = TakeEvents();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].status, EVENT_UNABLE_TO_VACCINATE);
  EXPECT_EQ(events[0].number, 12) << "Each detection is numbered";
  EXPECT_EQ(machine.Get("C:\\DEEP.COM"), layers);
  EXPECT_THAT(machine.GetText(LOG), Not(HasSubstr("File Vaccinated.")));
  EXPECT_EQ(notes.str(), "C:\\DEEP.COM: File put back as it was before its cure.\n");
  EXPECT_THAT(machine.GetText(LOG),
              HasSubstr("\r\n\r\nC:\\DEEP.COM: File put back as it was before its cure."));
}

TEST_F(FileScan, AFileLeftHalfChangedIsPutBackNamedAndScanned) {
  machine.Put(GAME, infected);
  machine.LeaveHalfChanged(GAME, Bytes(3, 0x90));
  Start(SILENT_CURE);
  EXPECT_TRUE(Open(GAME));
  const std::string line = std::string(GAME) + " was put back as it was before a change that did not finish.";
  EXPECT_EQ(notes.str(), line + "\n");
  EXPECT_THAT(machine.GetText(LOG), HasSubstr(line));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_FILE_VACCINATED));
  EXPECT_EQ(machine.Get(GAME), clean);
}

// Deleted and copied back as it was after the kill, it is another file, which its record is not put back
// over.
TEST_F(FileScan, AFileReplacedSinceAKillIsLeftAsItIsAndNamed) {
  machine.Put(GAME, infected);
  machine.LeaveHalfChanged(GAME, Bytes(3, 0x90));
  ReplaceByCopy(machine.HostPath(GAME));
  const Bytes asLeft = ReadHostFile(machine.HostPath(GAME));
  Start(SILENT_CURE);
  EXPECT_TRUE(Open(GAME));
  const std::string line =
      std::string(GAME) + " was changed since a change to it that did not finish, and is left as it is.";
  EXPECT_EQ(notes.str(), line + "\n");
  EXPECT_THAT(machine.GetText(LOG), HasSubstr(line));
  EXPECT_EQ(machine.Get(GAME), asLeft);
}

TEST_F(FileScan, ACureThatChangesNothingIsOneFailure) {
  VirusDefinitions definitions = ShippedDefinitions();
  definitions.fileViruses.at(1).cure = CureRecord{};
  machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(definitions));
  Start(SILENT_CURE);
  machine.Put(GAME, infected);
  EXPECT_FALSE(Open(GAME));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_UNABLE_TO_VACCINATE));
  const std::string log = machine.GetText(LOG);
  EXPECT_THAT(log, HasSubstr("Unable To Vaccinate."));
  EXPECT_EQ(log.find("Status"), log.rfind("Status"));
  EXPECT_EQ(machine.Get(GAME), infected);
}

TEST_F(FileScan, AnAnswerHoldsForASecond) {
  machine.Put(GAME, infected);
  Start();
  console.Type("d");
  EXPECT_FALSE(Open(GAME));
  clock.Advance(1000);
  EXPECT_FALSE(Open(GAME));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_ACCESS_DENIED));

  clock.Advance(1);
  console.Type("i");
  EXPECT_TRUE(Open(GAME));
  EXPECT_TRUE(Open(GAME));
  EXPECT_THAT(TakeEvents(), ElementsAre(testing::Field(&MonitorEventRecord::number, 3)));
}

TEST_F(FileScan, ANamedVirusIsRefusedRememberedAndCuredLikeAnyOther) {
  // DoomsDay.733 with a key of 0: its check string and the host's first four bytes, among zeros.
  Bytes specimen = infected;
  specimen.resize(infected.size() + 733);
  const ByteSpan bytes(specimen);
  bytes.Put(specimen.size() - 374, DOOMSDAY_733_CHECK);
  bytes.Put(specimen.size() - 712, bytes.Sub(0, 4));
  bytes.SetU32(0, 0);
  machine.Put(GAME, specimen);
  Start();
  console.Expect("Infected by DoomsDay.733 Virus.").Type("d");
  EXPECT_FALSE(Open(GAME));
  EXPECT_FALSE(Open(GAME));

  clock.Advance(1001);
  console.Expect("DoomsDay.733").Type("c").Expect("Test.Append").Type("c");
  EXPECT_TRUE(Open(GAME));
  EXPECT_EQ(machine.Get(GAME), clean);
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_ACCESS_DENIED, EVENT_FILE_VACCINATED, EVENT_FILE_VACCINATED));
}

TEST_F(FileScan, AFileThatIsReplacedWhileTheAlertWaitsIsNotCut) {
  const Bytes other = SampleProgram(ProgramKind::COM, 5000, 7);
  machine.Put(GAME, infected);
  Start();
  console.Then([&] { machine.Put(GAME, other); }).Type("c");
  EXPECT_TRUE(Open(GAME));
  EXPECT_EQ(machine.Get(GAME), other);
  EXPECT_THAT(TakeStatuses(), IsEmpty());
}

// The mount hands the hook the file that the open will read. That file is what is scanned, and a cure may
// change it only through a name that still leads to it: the name may have passed to another file meanwhile.
TEST_F(FileScan, WhatIsScannedAndCuredIsTheFileThatTheOpenReads) {
  struct Case {
    const char* ini;
    bool servesTheNamedFile;  // else a file that the name no longer leads to
    bool servedIsInfected;
    bool opens;
    MonitorEventStatus status;
  };
  const Case cases[] = {
      {SILENT_DENY, false, true, false, EVENT_ACCESS_DENIED},
      {SILENT_CURE, false, true, false, EVENT_UNABLE_TO_VACCINATE},
      {SILENT_CURE, false, false, true, EVENT_NONE},
      {SILENT_CURE, true, true, true, EVENT_FILE_VACCINATED},
  };
  const std::filesystem::path elsewhere = machine.Folder() / "elsewhere.com";
  for (const Case& each : cases) {
    SCOPED_TRACE(&each - cases);
    const Bytes served = each.servedIsInfected ? infected : clean;
    const Bytes named = each.servesTheNamedFile ? served : each.servedIsInfected ? clean : infected;
    machine.Put(GAME, named);
    WriteHostFile(elsewhere, served);
    Start(each.ini);
    const Descriptor file(
        open((each.servesTheNamedFile ? machine.HostPath(GAME) : elsewhere).c_str(), O_RDONLY | O_CLOEXEC));
    IoRequest request = OpenRequest(GAME);
    request.servedFile = file.Get();
    EXPECT_EQ(Call(request), each.opens);
    const Bytes cured = each.status == EVENT_FILE_VACCINATED ? clean : served;
    EXPECT_EQ(ReadHostFile(each.servesTheNamedFile ? machine.HostPath(GAME) : elsewhere), cured);
    EXPECT_EQ(machine.Get(GAME), each.servesTheNamedFile ? cured : named);
    const std::vector<MonitorEventStatus> statuses = TakeStatuses();
    if (each.status == EVENT_NONE) {
      EXPECT_THAT(statuses, IsEmpty());
    } else {
      EXPECT_THAT(statuses, ElementsAre(each.status));
    }
  }
}

TEST_F(FileScan, OnlyProgramsAndDocumentsAreScannedAndTwoFilesAreExempt) {
  Start("[OnLine]\nPrompt=No\nOperation=DenyAccess\n[Report]\nGenerateReport=No\nReportFileName=LOG.DOC");
  const std::pair<const char*, bool> cases[] = {
      {"C:\\A.COM", true},
      {"C:\\b.exe", true},
      {"C:\\C.DOC", true},
      {"C:\\D.DOT", true},
      // An emulator knows these by short names with the extension cut to three characters.
      {"C:\\X.COMX", true},
      {"C:\\X.EXE~", true},
      {"C:\\X.CO", false},
      {"C:\\X.SYS", false},
      {"C:\\IBMBIO.COM", false},
      {"C:\\MYIBMBIO.COM", true},
      {"C:\\D\\IBMBIO.COM\\A.COM", true},
      {"C:\\KAVALON\\LOG.DOC", false},
      {"C:\\KAVALON\\LOG.DOC.COM", true},
      {"C:\\LOG.DOC", true},
  };
  for (const auto& [path, scanned] : cases) {
    machine.Put(path, infected);
    EXPECT_EQ(Open(path), !scanned) << path;
  }
  // A file known by other names, such as a link shown as the file that it leads to, or a hard link, is a
  // program when any of its names says so, and the system file only when all of them do.
  const std::tuple<const char*, std::vector<std::string>, bool> others[] = {
      {"C:\\GAME.BIN", {"GAME.COM"}, true},
      {"C:\\GAME.TXT", {"GAME.DOC", "GAME.BIN"}, true},
      {"C:\\IBMBIO.COM", {"EVIL.COM"}, true},
      {"C:\\IBMBIO.COM", {"IBMBIO.COM"}, false},
      {"C:\\GAME.BIN", {"GAME.TXT"}, false},
      // Host names that DOS holds only under a short name: an emulator's leaves out blanks and dots at the
      // end.
      {"C:\\GAME.BIN", {"GAME.COM "}, true},
      {"C:\\GAME.BIN", {"GAME.EX E."}, true},
      {"C:\\IBMBIO.COM", {"IBMBIO.COM "}, true},
      {"C:\\GAME.BIN", {"GAME.C+OM"}, true},
  };
  for (const auto& [path, otherNames, scanned] : others) {
    machine.Put(path, infected);
    IoRequest request = OpenRequest(path);
    request.otherNames = otherNames;
    EXPECT_EQ(Call(request), !scanned) << path << " and " << otherNames.front();
  }
}

TEST_F(FileScan, AWrittenFileIsScannedWhenItsLastWriterHasClosedIt) {
  machine.Put(GAME, clean);
  Start();
  ASSERT_TRUE(OpenForWriting(GAME, 4) && OpenForWriting(GAME, 5));
  machine.Put(GAME, infected);
  Close(4);
  EXPECT_EQ(machine.Get(GAME), infected);

  console.Then([&] { EXPECT_FALSE(console.Shows("Deny Access")); }).Type("dc");
  Close(5);
  EXPECT_EQ(machine.Get(GAME), clean);
}

// A file with two names is one file: a writer by either name keeps the other's close, and an open by any
// name, from curing it.
TEST_F(FileScan, AWrittenFileWaitsForItsWritersByEveryName) {
  constexpr char OTHER[] = "C:\\OTHER.COM";
  machine.Put(GAME, clean);
  std::filesystem::create_hard_link(machine.HostPath(GAME), machine.HostPath(OTHER));
  Start(SILENT_CURE);
  std::vector<Descriptor> served;
  const auto open = [&](const char* path, SystemFileNumber sfn, bool writes) {
    served.emplace_back(::open(machine.HostPath(path).c_str(), O_RDWR | O_CLOEXEC));
    IoRequest request = OpenRequest(path);
    request.sfn = sfn;
    request.readOnly = !writes;
    request.servedFile = served.back().Get();
    return Call(request);
  };
  ASSERT_TRUE(open(GAME, 4, true) && open(OTHER, 5, true));
  machine.Put(GAME, infected);
  Close(4);
  EXPECT_EQ(machine.Get(OTHER), infected);
  EXPECT_FALSE(open(GAME, 6, false));
  EXPECT_EQ(machine.Get(OTHER), infected);

  Close(5);
  EXPECT_EQ(machine.Get(GAME), clean);
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_UNABLE_TO_VACCINATE, EVENT_FILE_VACCINATED));
}

TEST_F(FileScan, AnOpenDoesNotCureAFileThatIsStillBeingWritten) {
  machine.Put(GAME, clean);
  Start(SILENT_CURE);
  ASSERT_TRUE(OpenForWriting(GAME, 4));
  machine.Put(GAME, infected);
  EXPECT_FALSE(Open(GAME));
  EXPECT_EQ(machine.Get(GAME), infected);

  Close(4);
  EXPECT_EQ(machine.Get(GAME), clean);
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_UNABLE_TO_VACCINATE, EVENT_FILE_VACCINATED));
}

TEST_F(FileScan, NoScanFollowsAReadAFailedOpenOrACloseThatIsPast) {
  machine.Put(GAME, clean);
  Start(SILENT_CURE);
  Open(GAME);
  OpenForWriting(GAME, 1, false);
  OpenForWriting(GAME, 2);
  Control(IOCTL_MONITOR_SUSPEND);
  machine.Put(GAME, infected);
  EXPECT_TRUE(Open(GAME));
  Close(2);
  Control(IOCTL_MONITOR_RESUME);
  for (const SystemFileNumber sfn : {0, 1, 2}) Close(sfn);
  EXPECT_EQ(machine.Get(GAME), infected);
}

TEST_F(FileScan, AnIgnoreThatNobodyChoseOpensNothing) {
  console.hasTerminal = false;
  machine.Put(GAME, clean);
  Start();
  OpenForWriting(GAME, 1);
  machine.Put(GAME, infected);
  Close(1);
  EXPECT_FALSE(Open(GAME));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_USER_ALLOWED, EVENT_ACCESS_DENIED));
}

TEST_F(FileScan, WithoutItsDataFileTheMonitorSaysSoOnceAndStandsAside) {
  machine.TheDos().Delete("C:\\KAVALON\\KAVALON.CTL");
  machine.Put(GAME, infected);
  Start(SILENT_DENY);
  console.Expect("Unable to open virus data file.")
      .Expect("Copy the original KAVALON.CTL file to  C:\\KAVALON\\");
  console.Expect("Kavalon Device driver not loaded.").Type(" ");
  EXPECT_TRUE(Open(GAME));
  EXPECT_TRUE(Open(GAME));
}

// The data file is read once, by the first scan of all: what becomes of it afterwards changes nothing, for
// whichever file is scanned next.
TEST_F(FileScan, TheDataFileOfTheFirstScanServesEveryLaterOne) {
  machine.Put(GAME, clean);
  Start(SILENT_DENY);
  EXPECT_TRUE(Open(GAME));
  machine.TheDos().Delete("C:\\KAVALON\\KAVALON.CTL");
  for (int file = 0; file < 32; ++file) {
    const std::string path = "C:\\GAME" + std::to_string(file) + ".COM";
    machine.Put(path, infected);
    EXPECT_FALSE(Open(path)) << path;
  }
}

TEST_F(FileScan, WithoutADeviceLineTheFilesBesideTheProgramAreUsed) {
  machine.PutText("C:\\WINDOWS\\SYSTEM.INI", "[386Enh]\r\n;Device=C:\\OLD\\OSTREL.VXD\r\n");
  machine.SetProgram("C:\\KAVALON\\Ostrel.VxD");
  machine.Put(GAME, infected);
  Start(SILENT_DENY);
  EXPECT_FALSE(Open(GAME));
  EXPECT_TRUE(machine.Exists(LOG));
}

// Another file, in a lane apart from that of the file of `path` however many lanes the monitor has (at most
// 16): a lane is the hash of the path's key, modulo their count.
std::string InAnotherLane(const std::string& path) {
  constexpr size_t MOST_LANES = 16;
  const std::hash<std::string> hash;
  for (int candidate = 0;; ++candidate) {
    std::string other = "C:\\OTHER" + std::to_string(candidate) + ".COM";
    bool apart = true;
    for (size_t lanes = 2; lanes <= MOST_LANES; ++lanes)
      apart = apart && hash(path) % lanes != hash(other) % lanes;
    if (apart) return other;
  }
}

// A scan may still be curing the file of the first alert when the second is answered: the queue and the log
// tell the two in the order in which they were on the screen all the same.
TEST_F(FileScan, ScansSideBySideTellWhatTheyFoundInTheOrderOfTheirAlerts) {
  const std::string other = InAnotherLane(GAME);
  machine.Put(GAME, clean);
  machine.Put(other, infected);
  Start();
  // A writer holds the first file, so that its cure waits a moment for the writer's close, and is not made.
  ASSERT_TRUE(OpenForWriting(GAME, 9));
  machine.Put(GAME, infected);
  std::future<bool> second;
  console.Expect("GAME.COM").Then([&] {
    second = std::async(std::launch::async, [&] { return Open(other); });
  });
  console.Type("c").Expect("OTHER").Type("d");
  EXPECT_FALSE(Open(GAME));
  EXPECT_FALSE(second.get());
  const std::vector<MonitorEventRecord> events = TakeEvents();
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[0].name, GAME);
  EXPECT_EQ(events[0].status, EVENT_UNABLE_TO_VACCINATE);
  EXPECT_EQ(events[1].name, other);
  EXPECT_EQ(events[1].status, EVENT_ACCESS_DENIED);
}

// What waited for a scan, and what comes later, would be let through unscanned: it is refused. Other calls
// go on.
TEST_F(FileScan, AShutDownWaitsForTheAnswerAndThenRefusesTheOpensThatItWouldScan) {
  constexpr char STOP_NOTICE[] = "Ostrel will stop as soon as this alert is answered.";
  machine.Put(GAME, infected);
  machine.Put("C:\\NEXT.COM", infected);
  Start();
  std::future<void> shutDown;
  std::future<bool> waiter;
  console.Then([&] {
    EXPECT_FALSE(console.Shows(STOP_NOTICE));
    shutDown = std::async(std::launch::async, [&] { monitor->ShutdownMonitor(); });
    waiter = std::async(std::launch::async, [&] { return OpenForWriting(GAME, 1); });
    EXPECT_EQ(shutDown.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(waiter.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  });
  // A key that the alert does not take lets it look up.
  console.Type("x").Expect(STOP_NOTICE).Type("c");
  EXPECT_TRUE(Open(GAME));
  shutDown.get();
  EXPECT_FALSE(waiter.get());
  EXPECT_FALSE(Open("C:\\NEXT.COM"));
  EXPECT_TRUE(Open("C:\\README.TXT"));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_FILE_VACCINATED));
}

}  // namespace
}  // namespace kavalon::ostrel
