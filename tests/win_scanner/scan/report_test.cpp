/*
 * Checks the wording of a scan's report, the history that grows from scan to scan, and the
 * rotation of a report that has become too long. The first test runs whole scans; the rotation
 * tests write single lines through a Dos whose calls can be made to fail.
 */
#include "tests/support/machine/failing_calls.h"
#include "tests/win_scanner/scan/scan_fixture.h"

namespace kavalon::mirrow {
namespace {

class Report : public ScanFixture {
 protected:
  // Each line has a writer of its own, so nothing but the files carries over to the next. The line
  // feed is written as a carriage return and a line feed.
  void WriteLine() {
    ReportWriter(faulty, machine.TheMachine().TheClock(), paths, settings).ReportPrintf("\nnew");
  }

  FaultyDos faulty{machine.TheDos(NameStyle::LONG)};
};

TEST_F(Report, TellsOfAWholeScanInUniversalTime) {
  machine.Put("D:\\SUB\\Game.com", CurableSpecimen(program));
  settings.reportFileName = "SCAN.LOG";
  Scan();
  const std::string rule = "\r\n" + std::string(160, '-');
  const std::string expected =
      rule + "\r\nReport for the scanning done on 10 March 1997 " + rule +
      "\r\nScanning mode   \t: Normal Scanning\r\nScanning started\t: 04:05:06 "
      "\r\nScanned items   \t: All files in D:\\"
      "\r\n\r\nTime\t  : 04:05:06 \r\nFile\t  : D:\\SUB\\Game.com\r\nVirus\t  : Test.Append"
      "\r\nStatus\t  : Infection\r\nResult\t  : File is cleaned"
      "\r\n\r\n----( Scanning Completed )---- 04:05:06 \r\nScanning statistics :- " +
      rule +
      "\r\nTotal Files\t: 1\r\nInfected\t\t: 1\r\nCleaned\t\t: 1\r\nModified\t\t: 0\r\nReconstructed\t: 0";
  EXPECT_EQ(LastReport(), expected);

  Scan();
  EXPECT_EQ(machine.GetText("C:\\KAVALON\\SCAN.LOG"), expected + LastReport());
  settings.maintainHistory = false;
  Scan();
  const std::string only = LastReport();
  // With reports off the named log stays as it was, but the last scan's report is still deleted.
  settings.generateReport = false;
  Scan();
  EXPECT_EQ(machine.GetText("C:\\KAVALON\\SCAN.LOG"), only);
  EXPECT_FALSE(machine.Exists(paths.LastScanReport()));
}

TEST_F(Report, IsRotatedOnceItHasOutgrownItsLimit) {
  settings.sizeLimitInKb = 5;
  const std::string full(5120, '\xFF');
  for (const auto& [name, rotated] : {std::pair{"C:\\MY.DIR\\SCAN", "C:\\MY.DIR\\SCAN.OLD"},
                                      {"C:\\A.LOG", "C:\\A.OLD"},
                                      {"C:\\B.OLD", "C:\\B.BAK"}}) {
    settings.reportFileName = name;
    machine.PutText(name, full);
    machine.PutText(rotated, "older");
    // At 5120 bytes the report is exactly at its 5 KB limit and still takes the first line. That
    // makes 5125, so the second line rotates it first, onto the end of what the rotated file
    // already held.
    WriteLine();
    WriteLine();
    EXPECT_EQ(machine.GetText(rotated), "older" + full + "\r\nnew");
    EXPECT_EQ(machine.GetText(name), "\r\nnew");
  }
}

// A line is dropped only when the report itself cannot be opened or written.
TEST_F(Report, AFailedRotationNeitherLosesNorRepeatsALine) {
  settings.sizeLimitInKb = 5;
  const std::string full(6000, 'x');
  const std::string line = "\r\nnew";
  const std::string rotatedPath = "C:\\KAVALON\\Mirrow.OLD";
  const auto attempt = [&](Fault FaultyDos::*call, int nth) {
    machine.PutText(settings.reportFileName, full);
    // Goes through the machine's own Dos, so this removal is not counted among the calls that can
    // fail.
    machine.TheDos().Delete(rotatedPath);
    (faulty.*call).FailAt(nth);
    WriteLine();
    const bool struck = (faulty.*call).HasStruck();
    (faulty.*call).Clear();
    const auto text = [&](const std::string& path) {
      return machine.Exists(path) ? machine.GetText(path) : "";
    };
    const std::string report = text(settings.reportFileName);
    const std::string rotated = text(rotatedPath);
    // Nothing was rotated, so the old report must be whole, with the line after it unless the very
    // first open failed.
    if (rotated.empty()) {
      const bool isFirstOpen = call == &FaultyDos::open && nth == 1;
      EXPECT_TRUE(struck);
      EXPECT_EQ(report, isFirstOpen ? full : full + line);
    } else {
      EXPECT_EQ(rotated, full);
      EXPECT_THAT(report, testing::AnyOf("", line));
      // Once the old text is rotated, the line may be missing only if an open or a write was
      // struck.
      EXPECT_TRUE(report == line || (struck && (call == &FaultyDos::open || call == &FaultyDos::write)));
    }
    return struck;
  };
  ForEachFailingCall(
      {&FaultyDos::open, &FaultyDos::read, &FaultyDos::write, &FaultyDos::remove, &FaultyDos::cut}, attempt);
}

}  // namespace
}  // namespace kavalon::mirrow
