#include "platform/vmm/device/wire.h"

#include <sys/socket.h>

#include <cerrno>

namespace kavalon::vmm {
namespace {

enum RegisterOffset { AX = 0, BX = 2, DX = 4, CARRY = 6, REGISTERS_SIZE = 7 };

}  // namespace

void AppendRegisters(Bytes& packet, const ClientRegisters& registers) {
  for (const uint16_t value : {registers.ax, registers.bx, registers.dx}) AppendU16(packet, value);
  packet.push_back(registers.carry);
}

std::optional<ClientRegisters> ParseRegisters(ByteView bytes) {
  if (bytes.size() != REGISTERS_SIZE) return std::nullopt;
  return ClientRegisters{bytes.U16(AX), bytes.U16(BX), bytes.U16(DX), bytes.U8(CARRY) != 0};
}

sockaddr_un DeviceAddressIn(const Descriptor& machineFolder) {
  sockaddr_un address{.sun_family = AF_UNIX};
  (machineFolder.ProcPath() + "/" + DEVICE_SOCKET_NAME).copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

Descriptor NewPacketSocket() { return Descriptor(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0)); }

bool SendPacket(const Descriptor& socket, ByteView packet) {
  return send(socket.Get(), packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
         static_cast<ssize_t>(packet.size());
}

std::optional<Bytes> ReceivePacket(const Descriptor& socket) {
  Bytes packet(MAX_PACKET_SIZE);
  ssize_t length = 0;
  do {
    length = recv(socket.Get(), packet.data(), packet.size(), MSG_TRUNC);
  } while (length < 0 && errno == EINTR);
  if (length <= 0 || static_cast<size_t>(length) > packet.size()) return std::nullopt;
  packet.resize(length);
  return packet;
}

}  // namespace kavalon::vmm
