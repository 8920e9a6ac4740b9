#include "platform/vmm/device_client.h"

#include <fcntl.h>
#include <sys/socket.h>

#include "platform/vmm/device/wire.h"

namespace kavalon {
namespace {

using namespace vmm;

// A device that has been stopped in its tracks must not hang its callers for good.
constexpr timeval PATIENCE = {.tv_sec = 20};

Descriptor Connect(const std::filesystem::path& machineFolder) {
  const Descriptor folder(open(machineFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  Descriptor socket = NewPacketSocket();
  if (!folder || !socket) return {};
  for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
    setsockopt(socket.Get(), SOL_SOCKET, option, &PATIENCE, sizeof PATIENCE);
  }
  const sockaddr_un address = DeviceAddressIn(folder);
  if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  return socket;
}

class SocketClient : public DeviceClient {
 public:
  explicit SocketClient(Descriptor socket) : socket_(std::move(socket)) {}

  std::optional<DeviceReply> IoControl(uint32_t code, ByteView input, uint32_t outputCapacity) override {
    Bytes request = {IO_CONTROL};
    AppendU32(request, code);
    AppendU32(request, outputCapacity);
    Append(request, input);
    const std::optional<Bytes> packet = Exchange(request);
    if (!packet || packet->size() < REPLY_OUTPUT) return std::nullopt;
    const ByteView reply(*packet);
    return DeviceReply{reply.U32(REPLY_RESULT), reply.Sub(REPLY_OUTPUT, outputCapacity).ToBytes()};
  }

  std::optional<ClientRegisters> CallApi(ClientRegisters registers) override {
    Bytes request = {API_CALL};
    AppendRegisters(request, registers);
    const std::optional<Bytes> reply = Exchange(request);
    return reply ? ParseRegisters(*reply) : std::nullopt;
  }

 private:
  std::optional<Bytes> Exchange(ByteView request) {
    std::optional<Bytes> reply = SendPacket(socket_, request) ? ReceivePacket(socket_) : std::nullopt;
    // A late answer would be taken for that of the next request.
    if (!reply) socket_ = Descriptor();
    return reply;
  }

  Descriptor socket_;
};

}  // namespace

std::unique_ptr<DeviceClient> ConnectToDevice(const std::filesystem::path& machineFolder, uint16_t deviceId) {
  Descriptor socket = Connect(machineFolder);
  const std::optional<Bytes> greeting = ReceivePacket(socket);
  if (!greeting || ByteView(*greeting).U16(0) != deviceId) return nullptr;
  return std::make_unique<SocketClient>(std::move(socket));
}

bool IsVirtualMachineManagerRunning(const std::filesystem::path& machineFolder) {
  return static_cast<bool>(Connect(machineFolder));
}

}  // namespace kavalon
