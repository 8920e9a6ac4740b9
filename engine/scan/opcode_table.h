// The instruction set of the 8086. Opcodes that only alias others have no row.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavalon::x86 {

// clang-format off
enum OperandKind : uint8_t {
  // The eight word registers stand in the order in which the processor numbers them, so AX plus a
  // three-bit register field gives the kind: field 3 gives 14, which is BX. A name inserted or
  // moved here breaks that relation. The register kinds end at 39 and the character kinds begin at
  // ')', which is 41, so the two sets never share a value.
  AX = 11, CX, DX, BX, SP, BP, SI, DI,
  // The byte registers follow the processor's numbering too, with the high halves after the low
  // ones. Field 4 gives 25, AH, while the same field in a word instruction means SP, so the width
  // must be known before the register is.
  AL = 21, CL, DL, BL, AH, CH, DH, BH,
  // The processor numbers these ES 0, CS 1, SS 2, DS 3. SS and DS keep that distance from ES, but
  // CS is 39 and not 32, so addition alone can't turn a segment field into a kind.
  ES = 31, SS = 33, DS = 34, CS = 39,
  // The reg field is bits 3 to 5. In the ModRM byte D9, which is 11 011 001, it is 3: BL as REG8,
  // BX as REG16, DS as SREG.
  REG8 = ')', REG16 = '*', SREG = '5',  // in the ModRM byte's reg field
  // With mod 3 the r/m field names a register; with mod 0 to 2 it names memory, as ModRmText
  // spells it. RM16 also marks operands that are no words, such as the four-byte pointer that Lds
  // or an indirect Call Far reads, so the kind alone doesn't tell the size in memory.
  RM8 = '-', RM16 = '.',                // in its r/m field
  // An immediate comes after the ModRM byte and its displacement, low byte first. Opcode 83 widens
  // its IMM8 with the sign: 83 C0 FF adds FFFF to AX, which lowers it by one.
  IMM8 = '/', IMM16 = '0',
  // Both are signed distances from the end of the instruction, not from its start. EB 05 at 0100
  // leads to 0107, and EB FE leads to itself. The sum wraps at 64 KB: E9 FD FF at 0100 gives 0103
  // + FFFD, which is 0100 again.
  REL8 = '1', REL16 = '2',
  // The offset comes before the segment, each low byte first: EA 00 01 34 12 leads to 1234:0100
  // and is five bytes long.
  FAR = '3',                            // segment and offset
  // The address follows the opcode directly, without a ModRM byte: A1 34 12 loads AX from 1234.
  // Only the Mov rows A0 to A3 use it; elsewhere a fixed address comes through mod 0 with r/m 6.
  MEM = '4',                            // a 16-bit address
  // No byte of the instruction holds this count. D0 and D1 imply it, while D2 and D3 take theirs
  // from CL, so it must add nothing to the instruction's length.
  ONE = '6',                            // the count of a shift by one
  // A row that names fewer than two operands keeps this default in the rest. Zero has no name
  // here, so a zeroed kind is not the same as no operand.
  NONE = 255,
};
// clang-format on

struct OpcodeRow {
  // The opcode alone is no key: 0x80 has eight rows, which the selector tells apart. In 80 F9 05
  // the ModRM byte is 11 111 001, so reg 7 picks the Cmp row and r/m 1 is CL, which reads Cmp CL,
  // 05. Some pairs, such as 0xF6 with field 1, have no row. Row 0 of OpcodeTable has opcode 0 by
  // this default, the same byte as Add RM8, REG8, so a search must not take it for a match.
  uint8_t opcode = 0;
  // ' ' without a ModRM byte, 'R' when its reg field is an operand, else the digit that the field must be.
  char selector = ' ';
  // Points at a string literal, so it stays valid for the whole run. It is empty only in the row
  // for an unknown opcode. Many rows share one text, and it may hold a space or a colon, as in
  // "Jmp Short" or "Cs:".
  std::string_view mnemonic;
  // The destination, where there is one. The opcode decides which ModRM field that is: 88 C1 is
  // Mov CL, AL and 8A C1 is Mov AL, CL.
  OperandKind first = NONE;
  // The order of the two is that of the text, not that of the bytes: in C7 06 00 02 34 12 the
  // displacement 0200 of the first operand comes before the immediate 1234.
  OperandKind second = NONE;
};

// For instructions known by two fixed bytes, since an OpcodeRow has room for one. Aam is found
// only with the base ten as its second byte: D4 0A matches, D4 10 doesn't.
struct TwoByteOpcodeRow {
  // None of these bytes has a row in OpcodeTable, so a decoder must look here too before it takes
  // one for unknown.
  uint8_t firstByte;
  // Its opcode is the second byte, and operands start after that: in 0F AF C1 the ModRM byte is
  // the third, which gives Imul AX, CX.
  OpcodeRow row;
};

// Has no row for an unknown opcode, unlike OpcodeTable, so a search that finds nothing here must
// say so in another way.
inline constexpr TwoByteOpcodeRow TWO_BYTE_OPCODE_TABLE[] = {
    {0xD5, {0x0A, ' ', "Aad"}},
    {0xD4, {0x0A, ' ', "Aam"}},
    {0x0F, {0xAF, 'R', "Imul", REG16, RM16}},
};

// The memory operands, by mod * 8 + r/m. $B and $W stand for a displacement.
inline constexpr std::string_view ModRmText[] = {
    "[ Bx + Si ]",      "[ Bx + Di ]",      "[ Bp + Si ]",      "[ Bp + Di ]",      "[ Si ]",
    "[ Di ]",           "[ $W ]",           "[ Bx ]",           "[ Bx + Si + $B ]", "[ Bx + Di + $B ]",
    "[ Bp + Si + $B ]", "[ Bp + Di + $B ]", "[ Si + $B ]",      "[ Di + $B ]",      "[ Bp + $B ]",
    "[ Bx + $B ]",      "[ Bx + Si + $W ]", "[ Bx + Di + $W ]", "[ Bp + Si + $W ]", "[ Bp + Di + $W ]",
    "[ Si + $W ]",      "[ Di + $W ]",      "[ Bp + $W ]",      "[ Bx + $W ]",
};

// Sorted by mnemonic. Row 0 stands for an unknown opcode.
// clang-format off
inline constexpr OpcodeRow OpcodeTable[] = {
    {},                                {0x37, ' ', "Aaa"},                {0x3F, ' ', "Aas"},
    {0x10, 'R', "Adc", RM8, REG8},     {0x11, 'R', "Adc", RM16, REG16},   {0x12, 'R', "Adc", REG8, RM8},
    {0x13, 'R', "Adc", REG16, RM16},   {0x14, ' ', "Adc", AL, IMM8},      {0x15, ' ', "Adc", AX, IMM16},
    {0x80, '2', "Adc", RM8, IMM8},     {0x81, '2', "Adc", RM16, IMM16},   {0x83, '2', "Adc", RM16, IMM8},
    {0x00, 'R', "Add", RM8, REG8},     {0x01, 'R', "Add", RM16, REG16},   {0x02, 'R', "Add", REG8, RM8},
    {0x03, 'R', "Add", REG16, RM16},   {0x04, ' ', "Add", AL, IMM8},      {0x05, ' ', "Add", AX, IMM16},
    {0x80, '0', "Add", RM8, IMM8},     {0x81, '0', "Add", RM16, IMM16},   {0x83, '0', "Add", RM16, IMM8},
    {0x20, 'R', "And", RM8, REG8},     {0x21, 'R', "And", RM16, REG16},   {0x22, 'R', "And", REG8, RM8},
    {0x23, 'R', "And", REG16, RM16},   {0x24, ' ', "And", AL, IMM8},      {0x25, ' ', "And", AX, IMM16},
    {0x80, '4', "And", RM8, IMM8},     {0x81, '4', "And", RM16, IMM16},   {0x83, '4', "And", RM16, IMM8},
    {0xFF, '2', "Call", RM16},         {0x9A, ' ', "Call Far", FAR},      {0xFF, '3', "Call Far", RM16},
    {0xE8, ' ', "Call Near", REL16},   {0x98, ' ', "Cbw"},                {0xF8, ' ', "Clc"},
    {0xFC, ' ', "Cld"},                {0xFA, ' ', "Cli"},                {0xF5, ' ', "Cmc"},
    {0x38, 'R', "Cmp", RM8, REG8},     {0x39, 'R', "Cmp", RM16, REG16},   {0x3A, 'R', "Cmp", REG8, RM8},
    {0x3B, 'R', "Cmp", REG16, RM16},   {0x3C, ' ', "Cmp", AL, IMM8},      {0x3D, ' ', "Cmp", AX, IMM16},
    {0x80, '7', "Cmp", RM8, IMM8},     {0x81, '7', "Cmp", RM16, IMM16},   {0x83, '7', "Cmp", RM16, IMM8},
    {0xA6, ' ', "Cmpsb"},              {0xA7, ' ', "Cmpsw"},              {0x2E, ' ', "Cs:"},
    {0x99, ' ', "Cwd"},                {0x27, ' ', "Daa"},                {0x2F, ' ', "Das"},
    {0x48, ' ', "Dec", AX},            {0x49, ' ', "Dec", CX},            {0x4A, ' ', "Dec", DX},
    {0x4B, ' ', "Dec", BX},            {0x4C, ' ', "Dec", SP},            {0x4D, ' ', "Dec", BP},
    {0x4E, ' ', "Dec", SI},            {0x4F, ' ', "Dec", DI},            {0xFE, '1', "Dec", RM8},
    {0xFF, '1', "Dec", RM16},          {0xF6, '6', "Div", AL, RM8},       {0xF7, '6', "Div", AX, RM16},
    {0x3E, ' ', "Ds:"},                {0x26, ' ', "Es:"},                {0xD8, 'R', "Esc", RM16},
    {0xD9, 'R', "Esc", RM16},          {0xDA, 'R', "Esc", RM16},          {0xDB, 'R', "Esc", RM16},
    {0xDC, 'R', "Esc", RM16},          {0xDD, 'R', "Esc", RM16},          {0xDE, 'R', "Esc", RM16},
    {0xDF, 'R', "Esc", RM16},          {0xF4, ' ', "Hlt"},                {0xF6, '7', "Idiv", AL, RM8},
    {0xF7, '7', "Idiv", AX, RM16},     {0xF6, '5', "Imul", AL, RM8},      {0xF7, '5', "Imul", AX, RM16},
    {0xE4, ' ', "In", AL, IMM8},       {0xE5, ' ', "In", AX, IMM8},       {0xEC, ' ', "In", AL, DX},
    {0xED, ' ', "In", AX, DX},         {0x40, ' ', "Inc", AX},            {0x41, ' ', "Inc", CX},
    {0x42, ' ', "Inc", DX},            {0x43, ' ', "Inc", BX},            {0x44, ' ', "Inc", SP},
    {0x45, ' ', "Inc", BP},            {0x46, ' ', "Inc", SI},            {0x47, ' ', "Inc", DI},
    {0xFE, '0', "Inc", RM8},           {0xFF, '0', "Inc", RM16},          {0xCD, ' ', "Int", IMM8},
    {0xCC, ' ', "Int Break 3"},        {0xCE, ' ', "Into"},               {0xCF, ' ', "Iret"},
    {0x77, ' ', "Ja", REL8},           {0x73, ' ', "Jae", REL8},          {0x72, ' ', "Jb", REL8},
    {0x76, ' ', "Jbe", REL8},          {0xE3, ' ', "Jcxz", REL8},         {0x74, ' ', "Je", REL8},
    {0x7F, ' ', "Jg", REL8},           {0x7D, ' ', "Jge", REL8},          {0x7C, ' ', "Jl", REL8},
    {0x7E, ' ', "Jle", REL8},          {0xFF, '4', "Jmp", RM16},          {0xEA, ' ', "Jmp Abs", FAR},
    {0xFF, '5', "Jmp Far", RM16},      {0xE9, ' ', "Jmp Near", REL16},    {0xEB, ' ', "Jmp Short", REL8},
    {0x75, ' ', "Jne", REL8},          {0x71, ' ', "Jno", REL8},          {0x7B, ' ', "Jnp", REL8},
    {0x79, ' ', "Jns", REL8},          {0x70, ' ', "Jo", REL8},           {0x7A, ' ', "Jp", REL8},
    {0x78, ' ', "Js", REL8},           {0x9F, ' ', "Lahf"},               {0xC5, 'R', "Lds", REG16, RM16},
    {0x8D, 'R', "Lea", REG16, RM16},   {0xC4, 'R', "Les", REG16, RM16},   {0xF0, ' ', "Lock"},
    {0xAC, ' ', "Lodsb"},              {0xAD, ' ', "Lodsw"},              {0xE2, ' ', "Loop", REL8},
    {0xE1, ' ', "Loope", REL8},        {0xE0, ' ', "Loopne", REL8},       {0x88, 'R', "Mov", RM8, REG8},
    {0x89, 'R', "Mov", RM16, REG16},   {0x8A, 'R', "Mov", REG8, RM8},     {0x8B, 'R', "Mov", REG16, RM16},
    {0x8C, 'R', "Mov", RM16, SREG},    {0x8E, 'R', "Mov", SREG, RM16},    {0xA0, ' ', "Mov", AL, MEM},
    {0xA1, ' ', "Mov", AX, MEM},       {0xA2, ' ', "Mov", MEM, AL},       {0xA3, ' ', "Mov", MEM, AX},
    {0xB0, ' ', "Mov", AL, IMM8},      {0xB1, ' ', "Mov", CL, IMM8},      {0xB2, ' ', "Mov", DL, IMM8},
    {0xB3, ' ', "Mov", BL, IMM8},      {0xB4, ' ', "Mov", AH, IMM8},      {0xB5, ' ', "Mov", CH, IMM8},
    {0xB6, ' ', "Mov", DH, IMM8},      {0xB7, ' ', "Mov", BH, IMM8},      {0xB8, ' ', "Mov", AX, IMM16},
    {0xB9, ' ', "Mov", CX, IMM16},     {0xBA, ' ', "Mov", DX, IMM16},     {0xBB, ' ', "Mov", BX, IMM16},
    {0xBC, ' ', "Mov", SP, IMM16},     {0xBD, ' ', "Mov", BP, IMM16},     {0xBE, ' ', "Mov", SI, IMM16},
    {0xBF, ' ', "Mov", DI, IMM16},     {0xC6, '0', "Mov", RM8, IMM8},     {0xC7, '0', "Mov", RM16, IMM16},
    {0xA4, ' ', "Movsb"},              {0xA5, ' ', "Movsw"},              {0xF6, '4', "Mul", AL, RM8},
    {0xF7, '4', "Mul", AX, RM16},      {0xF6, '3', "Neg", RM8},           {0xF7, '3', "Neg", RM16},
    {0x90, ' ', "Nop"},                {0xF6, '2', "Not", RM8},           {0xF7, '2', "Not", RM16},
    {0x08, 'R', "Or", RM8, REG8},      {0x09, 'R', "Or", RM16, REG16},    {0x0A, 'R', "Or", REG8, RM8},
    {0x0B, 'R', "Or", REG16, RM16},    {0x0C, ' ', "Or", AL, IMM8},       {0x0D, ' ', "Or", AX, IMM16},
    {0x80, '1', "Or", RM8, IMM8},      {0x81, '1', "Or", RM16, IMM16},    {0x83, '1', "Or", RM16, IMM8},
    {0xE6, ' ', "Out", IMM8, AL},      {0xE7, ' ', "Out", IMM8, AX},      {0xEE, ' ', "Out", DX, AL},
    {0xEF, ' ', "Out", DX, AX},        {0x07, ' ', "Pop", ES},            {0x17, ' ', "Pop", SS},
    {0x1F, ' ', "Pop", DS},            {0x58, ' ', "Pop", AX},            {0x59, ' ', "Pop", CX},
    {0x5A, ' ', "Pop", DX},            {0x5B, ' ', "Pop", BX},            {0x5C, ' ', "Pop", SP},
    {0x5D, ' ', "Pop", BP},            {0x5E, ' ', "Pop", SI},            {0x5F, ' ', "Pop", DI},
    {0x8F, '0', "Pop", RM16},          {0x9D, ' ', "Popf"},               {0x06, ' ', "Push", ES},
    {0x0E, ' ', "Push", CS},           {0x16, ' ', "Push", SS},           {0x1E, ' ', "Push", DS},
    {0x50, ' ', "Push", AX},           {0x51, ' ', "Push", CX},           {0x52, ' ', "Push", DX},
    {0x53, ' ', "Push", BX},           {0x54, ' ', "Push", SP},           {0x55, ' ', "Push", BP},
    {0x56, ' ', "Push", SI},           {0x57, ' ', "Push", DI},           {0xFF, '6', "Push", RM16},
    {0x9C, ' ', "Pushf"},              {0xD0, '2', "Rcl", RM8, ONE},      {0xD1, '2', "Rcl", RM16, ONE},
    {0xD2, '2', "Rcl", RM8, CL},       {0xD3, '2', "Rcl", RM16, CL},      {0xD0, '3', "Rcr", RM8, ONE},
    {0xD1, '3', "Rcr", RM16, ONE},     {0xD2, '3', "Rcr", RM8, CL},       {0xD3, '3', "Rcr", RM16, CL},
    {0xF3, ' ', "Rep"},                {0xF2, ' ', "Repne"},              {0xC2, ' ', "Ret", IMM16},
    {0xC3, ' ', "Ret"},                {0xCA, ' ', "Retf", IMM16},        {0xCB, ' ', "Retf"},
    {0xD0, '0', "Rol", RM8, ONE},      {0xD1, '0', "Rol", RM16, ONE},     {0xD2, '0', "Rol", RM8, CL},
    {0xD3, '0', "Rol", RM16, CL},      {0xD0, '1', "Ror", RM8, ONE},      {0xD1, '1', "Ror", RM16, ONE},
    {0xD2, '1', "Ror", RM8, CL},       {0xD3, '1', "Ror", RM16, CL},      {0x9E, ' ', "Sahf"},
    {0xD0, '7', "Sar", RM8, ONE},      {0xD1, '7', "Sar", RM16, ONE},     {0xD2, '7', "Sar", RM8, CL},
    {0xD3, '7', "Sar", RM16, CL},      {0x18, 'R', "Sbb", RM8, REG8},     {0x19, 'R', "Sbb", RM16, REG16},
    {0x1A, 'R', "Sbb", REG8, RM8},     {0x1B, 'R', "Sbb", REG16, RM16},   {0x1C, ' ', "Sbb", AL, IMM8},
    {0x1D, ' ', "Sbb", AX, IMM16},     {0x80, '3', "Sbb", RM8, IMM8},     {0x81, '3', "Sbb", RM16, IMM16},
    {0x83, '3', "Sbb", RM16, IMM8},    {0xAE, ' ', "Scasb"},              {0xAF, ' ', "Scasw"},
    {0xD0, '4', "Shl", RM8, ONE},      {0xD1, '4', "Shl", RM16, ONE},     {0xD2, '4', "Shl", RM8, CL},
    {0xD3, '4', "Shl", RM16, CL},      {0xD0, '5', "Shr", RM8, ONE},      {0xD1, '5', "Shr", RM16, ONE},
    {0xD2, '5', "Shr", RM8, CL},       {0xD3, '5', "Shr", RM16, CL},      {0x36, ' ', "Ss:"},
    {0xF9, ' ', "Stc"},                {0xFD, ' ', "Std"},                {0xFB, ' ', "Sti"},
    {0xAA, ' ', "Stosb"},              {0xAB, ' ', "Stosw"},              {0x28, 'R', "Sub", RM8, REG8},
    {0x29, 'R', "Sub", RM16, REG16},   {0x2A, 'R', "Sub", REG8, RM8},     {0x2B, 'R', "Sub", REG16, RM16},
    {0x2C, ' ', "Sub", AL, IMM8},      {0x2D, ' ', "Sub", AX, IMM16},     {0x80, '5', "Sub", RM8, IMM8},
    {0x81, '5', "Sub", RM16, IMM16},   {0x83, '5', "Sub", RM16, IMM8},    {0x84, 'R', "Test", RM8, REG8},
    {0x85, 'R', "Test", RM16, REG16},  {0xA8, ' ', "Test", AL, IMM8},     {0xA9, ' ', "Test", AX, IMM16},
    {0xF6, '0', "Test", RM8, IMM8},    {0xF7, '0', "Test", RM16, IMM16},  {0x9B, ' ', "Wait"},
    {0x86, 'R', "Xchg", RM8, REG8},    {0x87, 'R', "Xchg", RM16, REG16},  {0x91, ' ', "Xchg", AX, CX},
    {0x92, ' ', "Xchg", AX, DX},       {0x93, ' ', "Xchg", AX, BX},       {0x94, ' ', "Xchg", AX, SP},
    {0x95, ' ', "Xchg", AX, BP},       {0x96, ' ', "Xchg", AX, SI},       {0x97, ' ', "Xchg", AX, DI},
    {0xD7, ' ', "Xlat"},               {0x30, 'R', "Xor", RM8, REG8},     {0x31, 'R', "Xor", RM16, REG16},
    {0x32, 'R', "Xor", REG8, RM8},     {0x33, 'R', "Xor", REG16, RM16},   {0x34, ' ', "Xor", AL, IMM8},
    {0x35, ' ', "Xor", AX, IMM16},     {0x80, '6', "Xor", RM8, IMM8},     {0x81, '6', "Xor", RM16, IMM16},
    {0x83, '6', "Xor", RM16, IMM8},
};
// clang-format on

}  // namespace kavalon::x86
