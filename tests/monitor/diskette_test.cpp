/*
 * Puts an infected boot sector on a diskette image in drive B: and sends file system requests to
 * the monitor, to see when it checks the sector, asks, cures or reports. The console's script must
 * be set before the access that raises the question, because that access waits for the answer.
 * Whether a cure took place is read from the image file itself.
 */
#include <future>
#include <thread>

#include "tests/monitor/monitor_fixture.h"
#include "tools/specimens/boot_specimens.h"

namespace kavalon::ostrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Diskette : public MonitorTest {
 protected:
  // Rewrites the image from its start out of the formatted copy, so anything added to the image
  // since that copy was made is lost.
  void Infect() {
    Bytes bytes = formatted;
    InfectDiskette(bytes);
    PatchHostFile(image.Path(), 0, bytes);
  }
  bool IsClean() const {
    // Only the boot sector is compared.
    return ByteView(ReadHostFile(image.Path())).Matches(0, ByteView(formatted).Sub(0, SECTOR_SIZE));
  }
  // Drives count from 0 for A:, so 1 is B:. The access must succeed even when the diskette is
  // infected.
  void Access(IfsFunction function = IFSFN_OTHER) { EXPECT_TRUE(Call({.function = function, .drive = 1})); }

  TestImage image = machine.AddImageDrive('B', DiskFormat::DISKETTE_360);
  Bytes formatted = ReadHostFile(image.Path());
};

TEST_F(Diskette, IsCheckedOnAccessAtMostEverySixSeconds) {
  Infect();
  Start();
  // No question is scripted yet, since a flush does not cause a check.
  Access(IFSFN_FLUSH);
  // The d is no answer to this question, and the i ignores it.
  console.Expect("The Boot sector of disk in drive B: is infected by").Expect("Test.Boot virus.").Type("di");
  Access();
  // Exactly 6000 milliseconds after the check is still too soon. The one added below makes 6001,
  // and the question comes again.
  clock.Advance(6000);
  Access();
  EXPECT_FALSE(IsClean());

  clock.Advance(1);
  console.Type("c");
  Access();
  EXPECT_TRUE(IsClean());
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_USER_ALLOWED, EVENT_BOOT_VACCINATED));
  // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
  // the last \xFF.
  EXPECT_THAT(machine.GetText(LOG), testing::HasSubstr("\r\nDriveName     :\xFF\xFF\xFF\xFF"
                                                       "B:\r\n"));
}

// The question holds the program that reads the diskette, and that program can still be killed.
TEST_F(Diskette, AQuestionIsTakenBackWhenTheProgramThatWaitsIsKilled) {
  Infect();
  Start();
  std::atomic<bool> killed = false;
  IoRequest access{.function = IFSFN_OTHER, .drive = 1, .interrupted = [&] { return killed.load(); }};
  std::packaged_task<HookResult()> read(
      [&] { return monitor->Hook().MonitorFileSystemHook([] { return true; }, access); });
  // Shared, since the alert's thread still waits on it when this one has its result.
  const std::shared_future<HookResult> reading = read.get_future().share();
  // Before the read begins, since the alert's thread takes from the script as soon as the alert is shown.
  console.Expect("The Boot sector of disk in drive B: is infected by").Then([&] {
    // Running out of time here shows that the read is held while the question is on the screen.
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    killed = true;
    // The read must end after the kill although no key has answered the alert.
    EXPECT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  });
  // The alert goes at the next look, whatever the key.
  console.Type(" ");
  std::thread reader(std::move(read));
  reading.get();
  reader.join();
  // The alert's thread uses variables of this test, so it has to be done with them before they go.
  monitor->AwaitAlertsSeen();
  EXPECT_FALSE(IsClean());
}

TEST_F(Diskette, IsNeverCheckedUnderDenyAccess) {
  Infect();
  Start(SILENT_DENY);
  Access();
  EXPECT_FALSE(IsClean());
  EXPECT_THAT(TakeStatuses(), IsEmpty());
}

TEST_F(Diskette, WriteProtectionFailsBothKindsOfCureWithANotice) {
  image.Put("GAME.COM", infected);
  // Taken again now that the program is on the image, or Infect would write the older copy back
  // and remove it.
  formatted = ReadHostFile(image.Path());
  Infect();
  machine.MapDrive('B', image.Path(), "readonly");
  // Even a silent cure shows a notice when it fails, so each of the two needs a key.
  Start(SILENT_CURE);
  console.Expect("Error While Vaccinating Boot Sector of Drive B:").Type(" ");
  Access();
  console.Expect("The disk in drive B:is write protected").Expect("Unable to vaccinate.").Type(" ");
  EXPECT_FALSE(Open("B:\\GAME.COM"));
  EXPECT_THAT(TakeStatuses(), ElementsAre(EVENT_UNABLE_TO_VACCINATE, EVENT_UNABLE_TO_VACCINATE));
}

TEST_F(Diskette, AFolderInItsPlaceIsNotTakenForWriteProtected) {
  // The folder takes the place of the image on B:, and the cure there must go through.
  machine.AddFolderDrive('B');
  machine.Put("B:\\GAME.COM", infected);
  Start(SILENT_CURE);
  EXPECT_TRUE(Open("B:\\GAME.COM"));
  EXPECT_EQ(machine.Get("B:\\GAME.COM"), clean);
}

}  // namespace
}  // namespace kavalon::ostrel
