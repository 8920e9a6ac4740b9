#include "platform/vmm/device_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/vmm/device/wire.h"

namespace kavalon {
namespace {

using namespace vmm;

bool IsOwnerOrRoot(const Descriptor& connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(connection.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         (peer.uid == geteuid() || peer.uid == 0);
}

Descriptor Listen(const Descriptor& folder) {
  Descriptor listener = NewPacketSocket();
  const sockaddr_un address = DeviceAddressIn(folder);
  unlinkat(folder.Get(), DEVICE_SOCKET_NAME, 0);
  // The socket's file takes its mode from the socket, so it is never open to others, not for a moment.
  const bool listening =
      listener && fchmod(listener.Get(), S_IRUSR | S_IWUSR) == 0 &&
      bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      listen(listener.Get(), SOMAXCONN) == 0;
  return listening ? std::move(listener) : Descriptor();
}

class SocketServer : public DeviceServer {
 public:
  SocketServer(Descriptor folder, Descriptor listener, Descriptor stop, uint16_t deviceId,
               DeviceHandler& handler)
      : folder_(std::move(folder)),
        listener_(std::move(listener)),
        stop_(std::move(stop)),
        deviceId_(deviceId),
        handler_(handler),
        thread_([this] { Serve(); }) {}

  ~SocketServer() override {
    unlinkat(folder_.Get(), DEVICE_SOCKET_NAME, 0);
    eventfd_write(stop_.Get(), 1);
    thread_.join();
  }

 private:
  enum Slot { STOP, LISTENER, FIRST_CALLER };

  void Serve() {
    while (true) {
      std::vector<pollfd> slots = {{stop_.Get(), POLLIN}, {listener_.Get(), POLLIN}};
      for (const auto& caller : callers_) slots.push_back({caller.second.Get(), POLLIN});
      if (poll(slots.data(), slots.size(), -1) < 0) continue;
      if (slots[STOP].revents != 0) return;

      auto caller = callers_.begin();
      for (size_t slot = FIRST_CALLER; slot < slots.size(); ++slot) {
        if (slots[slot].revents == 0 || ServeRequest(caller->first, caller->second)) {
          ++caller;
        } else {
          handler_.CallerGone(caller->first);
          caller = callers_.erase(caller);
        }
      }
      if (slots[LISTENER].revents != 0) Accept();
    }
  }

  void Accept() {
    Descriptor connection(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    Bytes greeting;
    AppendU16(greeting, deviceId_);
    if (connection && IsOwnerOrRoot(connection) && SendPacket(connection, greeting)) {
      callers_.emplace(++lastCaller_, std::move(connection));
    }
  }

  // False when the caller has gone, or talks nonsense.
  bool ServeRequest(DeviceCaller caller, const Descriptor& connection) {
    const Bytes packet = ReceivePacket(connection).value_or(Bytes());
    const ByteView request(packet);
    Bytes reply;
    if (request.U8(REQUEST_KIND) == IO_CONTROL && request.size() >= IO_INPUT) {
      const uint32_t capacity = std::min<uint32_t>(request.U32(IO_CAPACITY), MAX_PACKET_SIZE - REPLY_OUTPUT);
      const DeviceReply answer =
          handler_.MonitorIoControl(caller, request.U32(IO_CODE), request.Sub(IO_INPUT), capacity);
      AppendU32(reply, answer.result);
      Append(reply, answer.output);
    } else if (auto registers = ParseRegisters(request.Sub(API_REGISTERS));
               registers && request.U8(REQUEST_KIND) == API_CALL) {
      handler_.MonitorApiEntry(caller, *registers);
      AppendRegisters(reply, *registers);
    }
    return !reply.empty() && SendPacket(connection, reply);
  }

  Descriptor folder_;
  Descriptor listener_;
  Descriptor stop_;
  uint16_t deviceId_;
  DeviceHandler& handler_;
  std::map<DeviceCaller, Descriptor> callers_;
  DeviceCaller lastCaller_ = 0;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DeviceServer> DeviceServer::Start(const std::filesystem::path& machineFolder,
                                                  uint16_t deviceId, DeviceHandler& handler,
                                                  std::string& error) {
  Descriptor folder(open(machineFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  Descriptor listener = folder ? Listen(folder) : Descriptor();
  Descriptor stop(listener ? eventfd(0, EFD_CLOEXEC) : -1);
  if (!stop) {
    const std::string cause = std::generic_category().message(errno);
    error = "cannot create " + (machineFolder / DEVICE_SOCKET_NAME).string() + ": " + cause;
    return nullptr;
  }
  return std::make_unique<SocketServer>(std::move(folder), std::move(listener), std::move(stop), deviceId,
                                        handler);
}

}  // namespace kavalon
