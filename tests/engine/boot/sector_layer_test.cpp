/*
 * Checks how SectorLayer retries, resets, locks and words its failures, with a scripted disk in
 * place of a real one. The script serves as both the disk and the guard, so the calls to the two
 * land in one string and their order can be compared. In the case tables a null failure means
 * success, and an empty one means failure without a text.
 */
#include "engine/boot/sector_layer.h"

#include <gmock/gmock.h>

#include <deque>

#include "base/format.h"
#include "engine/boot/disk_errors.h"

namespace kavalon {
namespace {

// Notes each call in a word, and answers transfers from a list, then with success.
class ScriptedDisks : public DiskOperations, public GuardOperations {
 public:
  // Used up from the front by transfers only; locks and resets take nothing from it.
  std::deque<uint16_t> results;
  std::string calls;

  DiskStatus HostBiosDisk(DiskCommand command, int /*drive*/, SectorAddress /*address*/, int /*count*/,
                          ByteSpan /*buffer*/) override {
    if (command == DiskCommand::READ || command == DiskCommand::WRITE) return Answer("try");
    Note(command == DiskCommand::RESET ? "reset" : "alternate");
    return DISK_CONTROLLER_FAILURE;
  }
  uint16_t HostAbsoluteRead(int /*drive*/, AbsoluteForm form, uint32_t /*first*/,
                            ByteSpan /*buffer*/) override {
    return Answer(form == AbsoluteForm::PLAIN ? "plain" : "packet");
  }
  uint16_t HostAbsoluteWrite(int drive, AbsoluteForm form, uint32_t first, ByteView /*bytes*/) override {
    return HostAbsoluteRead(drive, form, first, {});
  }
  bool LockVolume(int biosDrive) override { return Note(Format("lock%X", biosDrive)); }
  bool UnlockVolume(int /*biosDrive*/) override { return Note("unlock"); }
  void CallGuardToggle(int interrupt) override { Note(Format("%X", interrupt)); }
  std::optional<DiskGeometry> HostGetDriveParameters(int /*biosDrive*/) override { return std::nullopt; }
  bool TestDiskWritable(int /*dosDrive*/) override { return false; }
  bool IsDriveRemote(int /*dosDrive*/) override { return false; }

 private:
  // The result is false for locks too, so the expected calls show that a transfer goes on without
  // its lock.
  bool Note(const std::string& call) {
    calls += (calls.empty() ? "" : " ") + call;
    return false;
  }
  uint16_t Answer(const std::string& call) {
    Note(call);
    if (results.empty()) return 0;
    const uint16_t result = results.front();
    results.pop_front();
    return result;
  }
};

TEST(SectorLayer, RetriesResetsAndLocksBiosCommands) {
  // Tries come in pairs with a reset after each failed pair, and the last status gives the text:
  // 2, 2, 2, 4 ends as "Sector not found." for the 4. Drives 0x80 and 0x81 get the alternate
  // reset. The locked write holds a lock for each pair and gives it up before the reset.
  const struct {
    DiskCommand command;
    int drive;
    bool locking;
    std::deque<uint16_t> statuses;
    const char* calls;
    const char* failure;
  } cases[] = {
      {DiskCommand::READ, 0, true, {4}, "try try", nullptr},
      {DiskCommand::READ, 0, false, {2, 2, 2, 4}, "try try reset try try reset", "Sector not found."},
      {DiskCommand::READ, 0x80, false, {6, 6, 6, 6}, "try try alternate try try alternate", ""},
      {DiskCommand::WRITE, 0x81, true, {3, 3}, "lock81 try try unlock alternate lock81 try unlock", nullptr},
      {DiskCommand::WRITE, 1, false, {}, "try", nullptr},
  };
  for (const auto& test : cases) {
    ScriptedDisks disks;
    disks.results = test.statuses;
    // Old text must be cleared even when the call succeeds.
    std::string text = "stale";
    Sector sector{};
    EXPECT_EQ(SectorLayer(disks, disks, test.locking)
                  .CallBiosDiskWithRetry(test.command, test.drive, {}, 1, sector, text),
              test.failure == nullptr);
    EXPECT_EQ(disks.calls, test.calls);
    EXPECT_EQ(text, test.failure != nullptr ? test.failure : "");
  }
}

TEST(SectorLayer, FallsBackOnThePacketFormAndTellsTheGuard) {
  // The guard's interrupts are noted in hexadecimal, 26h and 13h. Code 0x0207 makes the layer try
  // the packet form; sector 70000 does not fit in 16 bits and goes there at once. DOS drive 2 is
  // C, hence lock80, taken anew for each form. After a write both interrupts are toggled again,
  // after a read only 13h.
  const struct {
    bool write;
    int drive;
    uint32_t sector;
    std::deque<uint16_t> codes;
    const char* calls;
    const char* failure;
  } cases[] = {
      {false, 0, 10, {}, "26 13 plain 13", nullptr},
      {false, 2, 10, {0x0207}, "26 13 plain packet 13", nullptr},
      {false, 2, 70000, {0x0C02}, "26 13 packet 13", ""},
      {true,
       2,
       0,
       {0x0207, 0x0302},
       "26 13 lock80 plain unlock lock80 packet unlock 26 13",
       "Write protect fault."},
  };
  for (const auto& test : cases) {
    ScriptedDisks disks;
    disks.results = test.codes;
    const SectorLayer layer(disks, disks, true);
    std::string text = "stale";
    Sector sector{};
    EXPECT_EQ(test.write ? layer.AbsWriteSectors(test.drive, test.sector, sector, text)
                         : layer.AbsReadSectors(test.drive, test.sector, sector, text),
              test.failure == nullptr);
    EXPECT_EQ(disks.calls, test.calls);
    EXPECT_EQ(text, test.failure != nullptr ? test.failure : "");
  }
}

TEST(SectorLayer, TriesAResetTwice) {
  ScriptedDisks disks;
  const SectorLayer layer(disks, disks, true);
  std::string text;
  // Both must return false: if the first returned true, the second would be skipped and its words
  // missing.
  EXPECT_FALSE(layer.ResetDiskDrive(0, text) || layer.ResetDiskController(0x80, text));
  EXPECT_EQ(disks.calls, "reset reset alternate alternate");
  EXPECT_EQ(text, "Controller failure.");
}

TEST(CriticalErrorText, NamesTheDriveOfADiskErrorOnly) {
  // The low bytes decide here: error 2, and drive 2, which is C.
  EXPECT_EQ(CriticalErrorText(0xFF02, 0x1A02), "Drive not ready in C :");
  EXPECT_EQ(CriticalErrorText(12, DEVICE_IS_NOT_A_DISK), "General failure.");
  EXPECT_EQ(CriticalErrorText(13, 0), "Hardware error");
}

}  // namespace
}  // namespace kavalon
