// The monitor's logic in this process: no mount, a scripted console and a clock that stands still.
#pragma once

#include <gmock/gmock.h>

#include <sstream>

#include "base/dos_path.h"
#include "monitor/monitor.h"
#include "tests/support/console/memory_console.h"
#include "tests/support/engine/virus_sources.h"
#include "tests/support/machine/temp_machine.h"
#include "tools/specimens/file_specimens.h"

namespace kavalon::ostrel {

// Plays the part of a file system for a monitor set up on a temporary machine: a test puts files
// there, calls Start, then sends requests. Opens and closes go through Call, which returns only
// once the alerts have been seen, so files, events and console can be checked right after it.
// Events are read through Control. TearDown fails a test that leaves part of its script unplayed
// or a screen unanswered.
class MonitorTest : public testing::Test {
 protected:
  static constexpr char GAME[] = "C:\\GAME.COM";
  static constexpr char LOG[] = "C:\\KAVALON\\Ostrel.LOG";
  static constexpr char SILENT_CURE[] = "[OnLine]\nPrompt=No";
  static constexpr char SILENT_DENY[] = "[OnLine]\nPrompt=No\nOperation=DenyAccess";

  // Written before Start, so that a test can still replace or delete either file first.
  MonitorTest() {
    machine.PutText("C:\\WINDOWS\\SYSTEM.INI",
                    "[386Enh]\r\ndevice=*vkd\r\ndevice=c:\\kavalon\\ostrel.vxd\r\n");
    machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(ShippedDefinitions()));
  }
  void TearDown() override {
    EXPECT_TRUE(console.ScriptDone()) << "An alert was expected";
    EXPECT_THAT(console.unansweredScreens, testing::IsEmpty());
    if (console.hasTerminal) {
      EXPECT_EQ(errors.str(), "") << "No alert was expected";
    }
  }

  // May be called again within a test: emplace destroys the previous monitor before it makes the
  // next, while the machine's files and the text in notes stay.
  void Start(std::string_view ini = "") {
    machine.PutText("C:\\KAVALON\\OSTREL.INI", ini);
    monitor.emplace(machine.TheMachine(), clock, screen, notes);
  }

  // Whether the call reached the file system.
  bool Call(IoRequest request, bool succeeds = true) {
    // Set before `succeeds` is looked at, so an open that fails in the file system still counts as
    // reached; it stays false only when the hook refuses without passing the call on.
    bool reached = false;
    const HookResult result =
        monitor->Hook().MonitorFileSystemHook([&] { return (reached = true) && succeeds; }, request);
    // The console plays its script on the monitor's thread for alerts.
    monitor->AwaitAlertsSeen();
    EXPECT_EQ(result, reached ? HOOK_PASSED_ON : HOOK_ACCESS_DENIED);
    return reached;
  }
  // The request keeps a view of `path`, whose text must outlive it.
  static IoRequest OpenRequest(std::string_view path) {
    return {
        .function = IFSFN_OPEN, .fileName = FileNameOf(path), .path = [path] { return std::string(path); }};
  }
  bool Open(std::string_view path) { return Call(OpenRequest(path)); }
  bool OpenForWriting(std::string_view path, SystemFileNumber sfn, bool succeeds = true) {
    IoRequest request = OpenRequest(path);
    request.sfn = sfn;
    request.readOnly = false;
    return Call(request, succeeds);
  }
  // A close carries no name, only the number that the open was given.
  void Close(SystemFileNumber sfn) { EXPECT_TRUE(Call({.function = IFSFN_CLOSE, .sfn = sfn})); }

  DeviceReply Control(uint32_t code, ByteView input = {}, uint32_t capacity = 0) {
    return monitor->Interfaces().MonitorIoControl(1, code, input, capacity);
  }
  // Reading takes the events out of the queue, so a later call, or TakeStatuses, tells only of
  // those that came since.
  std::vector<MonitorEventRecord> TakeEvents() {
    return ParseMonitorEvents(Control(IOCTL_MONITOR_READ_EVENTS, {}, MonitorEventQueue::CAPACITY).output);
  }
  std::vector<MonitorEventStatus> TakeStatuses() {
    std::vector<MonitorEventStatus> statuses;
    for (const MonitorEventRecord& event : TakeEvents()) statuses.push_back(event.status);
    return statuses;
  }

  const Bytes clean = SampleProgram(ProgramKind::COM);
  // Made from `clean`, which must therefore be declared first.
  const Bytes infected = CurableSpecimen(clean);

  TempMachine machine;
  FakeClock clock;
  MemoryConsole console;
  std::ostringstream errors;
  std::ostringstream notes;
  MessageScreen screen{console, errors};
  // Empty until Start. Declared last, so that it is destroyed before the machine, clock, screen
  // and notes that it was given.
  std::optional<Monitor> monitor;
};

}  // namespace kavalon::ostrel
