// The first bytes of the x86 instructions that the engine follows, looks for or writes.
#pragma once

#include <cstdint>

namespace kavalon {

namespace opcode {
constexpr uint8_t ADD_BYTE = 0x00;
constexpr uint8_t CS_PREFIX = 0x2E;
constexpr uint8_t XOR_BYTE = 0x30;
constexpr uint8_t XOR_WORD = 0x31;
constexpr uint8_t XOR_AX = 0x35;
constexpr uint8_t JNZ = 0x75;
constexpr uint8_t BYTE_ARITHMETIC = 0x80;  // its ModRM byte says which, and an 8-bit key follows
constexpr uint8_t MOV_AX = 0xB8;
constexpr uint8_t MOV_CX = 0xB9;
constexpr uint8_t MOV_DX = 0xBA;
constexpr uint8_t MOV_BX = 0xBB;
constexpr uint8_t MOV_BP = 0xBD;
constexpr uint8_t MOV_SI = 0xBE;
constexpr uint8_t MOV_DI = 0xBF;
constexpr uint8_t LOOP = 0xE2;
constexpr uint8_t CALL_NEAR = 0xE8;
constexpr uint8_t JMP_NEAR = 0xE9;
constexpr uint8_t JMP_FAR = 0xEA;
constexpr uint8_t JMP_SHORT = 0xEB;
}  // namespace opcode

constexpr int NEAR_JUMP_SIZE = 3;

}  // namespace kavalon
