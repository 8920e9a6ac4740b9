#include "win_scanner/online/monitor_link.h"

namespace kavalon::mirrow {
namespace {

constexpr uint32_t EVENT_BUFFER_BYTES = 2000;

}  // namespace

MonitorLink::~MonitorLink() { Resume(); }

bool MonitorLink::Open(const std::filesystem::path& machineFolder) {
  device_ = ConnectToDevice(machineFolder, MONITOR_DEVICE_ID);
  Request(IOCTL_MONITOR_OPEN);
  return IsOpen();
}

void MonitorLink::Suspend() { Request(IOCTL_MONITOR_SUSPEND); }

void MonitorLink::Resume() { Request(IOCTL_MONITOR_RESUME); }

void MonitorLink::ReloadIni() { Request(IOCTL_MONITOR_RELOAD_INI); }

void MonitorLink::SetSettings(const OnlineSettings& settings) {
  // Cut to fit the block, a name would send the log to a file that nobody named. Without one the monitor
  // keeps its log until it reads the whole name from OSTREL.INI.
  const bool nameFits = settings.reportFileName.size() < OnlineSettingsBlock::TEXT_FIELD;
  const OnlineSettingsBlock block{.prompt = settings.prompt,
                                  .cure = settings.operation == OnlineOperation::CURE,
                                  .generateReport = settings.generateReport,
                                  .reportSizeInKb = static_cast<int16_t>(settings.reportFileSizeInKb),
                                  .reportFileName = nameFits ? settings.reportFileName : ""};
  Request(IOCTL_MONITOR_SET_SETTINGS, block.Encode());
}

// Any request but a read empties the queue; a read leaves what does not fit.
void MonitorLink::ForgetEvents() { Request(IOCTL_MONITOR_OPEN); }

std::vector<MonitorEventRecord> MonitorLink::ReadEvents() {
  return ParseMonitorEvents(Request(IOCTL_MONITOR_READ_EVENTS, {}, EVENT_BUFFER_BYTES));
}

Bytes MonitorLink::Request(uint32_t code, ByteView input, uint32_t outputCapacity) {
  if (!device_) return {};
  const std::optional<DeviceReply> reply = device_->IoControl(code, input, outputCapacity);
  return reply && reply->result == 0 ? reply->output : Bytes{};
}

}  // namespace kavalon::mirrow
