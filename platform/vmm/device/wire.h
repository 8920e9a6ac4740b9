// What travels over the device's socket. Each message is one packet.
//
//   greeting     from the device: u16 device identifier
//   IO_CONTROL   u8 kind, u32 code, u32 output capacity, input; answered by u32 result, output
//   API_CALL     u8 kind, registers; answered by registers
#pragma once

#include <sys/un.h>

#include <optional>

#include "base/bytes.h"
#include "platform/posix/descriptor.h"
#include "platform/vmm/device_client.h"

namespace kavalon::vmm {

constexpr char DEVICE_SOCKET_NAME[] = "device.sock";

enum RequestKind : uint8_t { IO_CONTROL = 1, API_CALL = 2 };
enum RequestOffset { REQUEST_KIND = 0, API_REGISTERS = 1, IO_CODE = 1, IO_CAPACITY = 5, IO_INPUT = 9 };
enum ReplyOffset { REPLY_RESULT = 0, REPLY_OUTPUT = 4 };

constexpr size_t MAX_PACKET_SIZE = 16384;

void AppendRegisters(Bytes& packet, const ClientRegisters& registers);
std::optional<ClientRegisters> ParseRegisters(ByteView bytes);

// Good while the folder stays open. It fits however long the folder's own path is.
sockaddr_un DeviceAddressIn(const Descriptor& machineFolder);
Descriptor NewPacketSocket();

// Never waits: a peer that has let its packets pile up counts as gone.
bool SendPacket(const Descriptor& socket, ByteView packet);
// None when the peer has gone, or the packet is too long.
std::optional<Bytes> ReceivePacket(const Descriptor& socket);

}  // namespace kavalon::vmm
