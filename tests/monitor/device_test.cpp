/*
 * Talks to a running monitor through the device socket in the machine folder, as a separate
 * program would. The fixture starts the monitor, then a server for its interfaces, then a client,
 * and the tests send control codes and register calls through that client. Detections made by
 * opening infected files fill the event queue that the reads empty. One test uses the queue
 * directly, without a socket.
 */
#include <sys/stat.h>

#include "platform/vmm/device/wire.h"
#include "tests/monitor/monitor_fixture.h"

namespace kavalon::ostrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// The monitor's interfaces behind the real socket.
class Device : public MonitorTest {
 protected:
  Device() {
    // Denying without a question lets Detect queue an event with no script on the console.
    Start(SILENT_DENY);
    std::string error;
    server = DeviceServer::Start(machine.Folder(), MONITOR_DEVICE_ID, monitor->Interfaces(), error);
    client = Connect();
  }

  std::unique_ptr<DeviceClient> Connect() { return ConnectToDevice(machine.Folder(), MONITOR_DEVICE_ID); }
  ClientRegisters Api(uint16_t function) {
    // The 7 and the set carry are marks: a call that is not served brings both back unchanged.
    return client->CallApi({MONITOR_API_REQUEST, function, 7, true}).value();
  }
  bool IsSuspended() { return Api(MONITOR_API_QUERY).dx == 1; }
  void Detect(const std::string& path) {
    machine.Put(path, infected);
    EXPECT_FALSE(Open(path));
  }

  std::unique_ptr<DeviceServer> server;
  std::unique_ptr<DeviceClient> client;
};

TEST_F(Device, IsThereForItsOwnerWhileItIsLoaded) {
  const auto socket = machine.Folder() / vmm::DEVICE_SOCKET_NAME;
  EXPECT_EQ(static_cast<int>(std::filesystem::status(socket).permissions()), S_IRUSR | S_IWUSR);
  EXPECT_TRUE(IsVirtualMachineManagerRunning(machine.Folder()));
  EXPECT_FALSE(ConnectToDevice(machine.Folder(), MONITOR_DEVICE_ID + 1));
  // Sent on a connection of its own, so that the client used next is not affected by the refusal.
  EXPECT_FALSE(Connect()->IoControl(IOCTL_MONITOR_OPEN, Bytes(vmm::MAX_PACKET_SIZE), 0));
  EXPECT_EQ(client->IoControl(IOCTL_MONITOR_OPEN, {}, 0).value().result, 0U);

  server.reset();
  EXPECT_FALSE(client->IoControl(IOCTL_MONITOR_OPEN, {}, 0));
  EXPECT_FALSE(IsVirtualMachineManagerRunning(machine.Folder()));
}

TEST_F(Device, AReadGivesWholeRecordsAndTheRestWaits) {
  clock.Set({{1997, 3, 2}, {9, 5, 5}});
  Detect("C:\\A.COM");
  Detect("C:\\B.COM");
  // The escapes are octal: \21 is 17, for 1997 - 1980, and \11 is the hour 9. The 5 seconds are
  // kept in units of two, as 2.
  constexpr char FIRST[] =
      "\1\0"
      "\1\0"
      "C:\\A.COM\0Test.Append\0\4"
      "\2\0\3\0\21\0\2\0\5\0\11\0";
  const auto read = [&](uint32_t capacity) {
    return client->IoControl(IOCTL_MONITOR_READ_EVENTS, {}, capacity).value();
  };
  // A buffer too small for anything takes nothing from the queue, as the next read still gives the
  // first event.
  EXPECT_EQ(read(1).result, ERROR_INSUFFICIENT_BUFFER);
  // Each record here takes 36 bytes after a count of 2, so both would need 2 + 2 * 36 = 74. At 73
  // only the first is given, and none is split.
  EXPECT_EQ(ByteView(read(73).output).AsText(), std::string_view(FIRST, sizeof FIRST - 1));
  EXPECT_EQ(ParseMonitorEvents(read(2000).output).at(0).name, "C:\\B.COM");
  EXPECT_THAT(read(2000).output, ElementsAre(0, 0));

  Detect("C:\\C.COM");
  // An unknown code is refused, and the event queued just before it is gone afterwards.
  EXPECT_EQ(client->IoControl(7, {}, 0).value().result, ERROR_NOT_SUPPORTED);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST(EventQueue, StartsAfreshWhenAnEventDoesNotFit) {
  MonitorEventQueue queue;
  const auto fill = [&](size_t count) {
    for (size_t event = 0; event < count; ++event)
      queue.QueueMonitorEvent({.name = std::string(89 - 17, 'N')});
    return ParseMonitorEvents(queue.TakeEvents(MonitorEventQueue::CAPACITY));
  };
  EXPECT_THAT(fill(46), SizeIs(46));  // 4,096 bytes exactly
  // The 47th does not fit, so the 46 before it are dropped and it alone remains.
  EXPECT_THAT(fill(47), SizeIs(1));

  // The name has 3003 characters, yet its event comes through a read of 2000 bytes, so it is not
  // kept at full length.
  queue.QueueMonitorEvent({.name = "C:\\" + std::string(3000, 'N')});
  EXPECT_THAT(ParseMonitorEvents(queue.TakeEvents(2000)), SizeIs(1));
}

TEST_F(Device, SettingsChangeByAWholeBlockOrByTheFile) {
  Detect(GAME);
  const Bytes block =
      OnlineSettingsBlock{.prompt = false, .reportSizeInKb = 1, .reportFileName = "New.log"}.Encode();
  const auto set = [&](ByteView input) {
    return client->IoControl(IOCTL_MONITOR_SET_SETTINGS, input, 0).value().result;
  };
  // A block one byte short is refused as a whole, and the open after it is still denied.
  EXPECT_EQ(set(ByteView(block).Sub(0, block.size() - 1)), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Open(GAME));
  EXPECT_THAT(TakeEvents(), SizeIs(1));

  EXPECT_EQ(set(block), 0U);
  EXPECT_TRUE(Open(GAME));
  EXPECT_THAT(machine.GetText("C:\\KAVALON\\New.log"), testing::EndsWith("File Vaccinated."));

  // The block changed the running settings and not the file, so after reloading Detect finds the
  // open denied again.
  client->IoControl(IOCTL_MONITOR_RELOAD_INI, {}, 0);
  Detect(GAME);
}

TEST_F(Device, ALogThatCannotBeOpenedStaysOffButEventsAreQueued) {
  // A directory under the log's name makes opening the log fail. Once it is removed the log could
  // be created, but the monitor does not try again.
  machine.MakeDirectory(LOG);
  Detect("C:\\A.COM");
  machine.TheDos().RemoveDirectory(LOG);
  Detect("C:\\B.COM");
  EXPECT_FALSE(machine.Exists(LOG));
  EXPECT_THAT(TakeEvents(), SizeIs(2));
}

TEST_F(Device, SuspensionIsOneFlagForBothEntries) {
  // The first register does not hold the request code, so the call is not served.
  const ClientRegisters unserved = client->CallApi({1, MONITOR_API_SUSPEND, 7, true}).value();
  EXPECT_TRUE(unserved.ax == 1 && unserved.dx == 7 && unserved.carry);
  EXPECT_FALSE(IsSuspended());

  const ClientRegisters served = Api(MONITOR_API_SUSPEND);
  EXPECT_TRUE(served.ax == MONITOR_API_REPLY && served.dx == 7 && !served.carry);
  client->IoControl(IOCTL_MONITOR_SUSPEND, {}, 0);
  EXPECT_TRUE(IsSuspended());
  // One call ends what two calls through different entries began, so suspensions are not counted.
  Api(0x42);
  EXPECT_FALSE(IsSuspended());
}

TEST_F(Device, ACallerThatEndsWhileItHoldsTheSuspensionResumes) {
  std::unique_ptr<DeviceClient> former = Connect();
  std::unique_ptr<DeviceClient> holder = Connect();
  // This caller suspends and resumes, so it holds nothing when it goes, and its end must not lift
  // the other's suspension.
  former->IoControl(IOCTL_MONITOR_SUSPEND, {}, 0);
  former->IoControl(IOCTL_MONITOR_RESUME, {}, 0);
  holder->IoControl(IOCTL_MONITOR_SUSPEND, {}, 0);
  former.reset();
  Connect();  // by its greeting the server has seen the other go
  EXPECT_TRUE(IsSuspended());
  holder.reset();
  // The server notices a closed connection in its own time, so the test has to wait.
  EXPECT_TRUE(WaitUntil([&] { return !IsSuspended(); }));
}

}  // namespace
}  // namespace kavalon::ostrel
