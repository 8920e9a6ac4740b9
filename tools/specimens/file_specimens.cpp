/*
 * Makes small DOS programs and turns them into inert specimens by appending a body and leading the
 * program's entry to it. The bytes that this displaces are kept at the end of the body, so a cure
 * can put them back and cut the body off. AppendedSpecimen does this for both program kinds, with
 * a separate way of redirecting EXE and COM files. The offsets within the body have to agree with
 * what the virus data says about the specimens.
 */
#include "tools/specimens/file_specimens.h"

#include <random>

#include "engine/scan/exe_header.h"
#include "engine/scan/opcodes.h"

namespace kavalon {
namespace {

constexpr uint8_t END_PROGRAM[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};  // MOV AX, 4C00h; INT 21h
constexpr uint16_t SAMPLE_HEADER_PARAGRAPHS = 2;
constexpr uint16_t SAMPLE_STACK_SIZE = 0x200;

// Places in a specimen's body.
constexpr size_t MARKER_OFFSET = 8;
constexpr size_t NOTICE_OFFSET = 32;
// The last 8 bytes: four words of an EXE header, or the first three bytes of a COM file.
constexpr size_t SAVED_OFFSET = SPECIMEN_LENGTH - 8;

Bytes SampleCode(uint16_t loadAddress) {
  // The code before the text takes 5 + 4 + 5 = 14 bytes. With a COM file's load address of 0x100,
  // DX becomes 0x10E.
  constexpr uint16_t TEXT_OFFSET = 14;
  Bytes code = {0x0E, 0x1F, 0xBA};  // PUSH CS; POP DS; MOV DX, text
  AppendU16(code, loadAddress + TEXT_OFFSET);
  Append(code, Bytes{0xB4, 0x09, 0xCD, 0x21});  // MOV AH, 9; INT 21h
  Append(code, END_PROGRAM);
  // DOS function 9 prints up to the '$'.
  Append(code, AsBytes("Hello from a Kavalon sample program.\r\n$"));
  return code;
}

// The stack starts at the last full paragraph of the program. For 3000 bytes, ss is 3000 / 16 - 2
// = 185, as segments count from behind the header.
ExeHeader SampleHeader(size_t length) {
  ExeHeader header = {.signature = EXE_SIGNATURE,
                      .headerParagraphs = SAMPLE_HEADER_PARAGRAPHS,
                      .minimumAllocation = SAMPLE_STACK_SIZE / PARAGRAPH_SIZE,
                      .maximumAllocation = UINT16_MAX,
                      .ss = static_cast<uint16_t>(length / PARAGRAPH_SIZE - SAMPLE_HEADER_PARAGRAPHS),
                      .sp = SAMPLE_STACK_SIZE,
                      .relocationTableOffset = ExeHeader::SIZE};
  SetExeSizeFields(header, static_cast<int64_t>(length));
  return header;
}

void PointExeAtBody(ByteSpan file, ByteSpan body) {
  ExeHeader header = ExeHeader::Parse(file);
  size_t at = SAVED_OFFSET;
  // The old entry and stack are saved before the header is changed below; this order of words is
  // what a cure has to read.
  for (const uint16_t word : {header.cs, header.ip, header.ss, header.sp}) {
    body.SetU16(at, word);
    at += sizeof(word);
  }
  // Counted from behind the header. A 3000-byte sample grows to 3200, so the body is at 3200 - 200
  // - 32 = 2968, which gives cs 185 and ip 8.
  const size_t bodyAddress = file.size() - body.size() - header.headerParagraphs * PARAGRAPH_SIZE;
  header.cs = header.ss = static_cast<uint16_t>(bodyAddress / PARAGRAPH_SIZE);
  header.ip = bodyAddress % PARAGRAPH_SIZE;
  header.sp = SAVED_OFFSET;
  SetExeSizeFields(header, static_cast<int64_t>(file.size()));
  file.Put(0, header.ToBytes());
}

void PointComAtBody(ByteSpan file, ByteSpan body) {
  body.Put(SAVED_OFFSET, file.Sub(0, NEAR_JUMP_SIZE));
  file.SetU8(0, opcode::JMP_NEAR);
  // A near jump counts from its own end. For a host of 1500 bytes the distance is 1700 - 200 - 3 =
  // 1497, which leads to 1500, the body's first byte. The host's start was saved above, before
  // being overwritten.
  file.SetU16(1, static_cast<uint16_t>(file.size() - body.size() - NEAR_JUMP_SIZE));
}

Bytes AppendedSpecimen(ByteView host, std::string_view marker) {
  Bytes file = host.ToBytes();
  // Must come before body is taken, because growing the file may move its bytes.
  file.resize(host.size() + SPECIMEN_LENGTH);
  const ByteSpan body = ByteSpan(file).Sub(host.size());
  body.Put(0, END_PROGRAM);
  body.Put(MARKER_OFFSET, AsBytes(marker));
  body.Put(NOTICE_OFFSET, AsBytes("Inert specimen for testing Kavalon. It is not a virus."));
  if (host.U16(0) == EXE_SIGNATURE) {
    PointExeAtBody(file, body);
  } else {
    PointComAtBody(file, body);
  }
  return file;
}

}  // namespace

Bytes SampleProgram(ProgramKind kind, size_t length, uint32_t seed) {
  Bytes program;
  if (kind == ProgramKind::EXE) {
    Append(program, SampleHeader(length).ToBytes());
    program.resize(SAMPLE_HEADER_PARAGRAPHS * PARAGRAPH_SIZE);
  }
  Append(program, SampleCode(kind == ProgramKind::EXE ? 0 : COM_LOAD_ADDRESS));
  // The standard fixes this generator's sequence, so a seed gives the same program on every
  // platform.
  std::minstd_rand filler(seed);
  while (program.size() < length) program.push_back(static_cast<uint8_t>(filler() >> 8));
  return program;
}

Bytes CurableSpecimen(ByteView host) { return AppendedSpecimen(host, "KVL:Test.Append"); }

Bytes IncurableSpecimen(ByteView host) { return AppendedSpecimen(host, "KVL:Test.NoCure"); }

Bytes AntiVirusTestFile() {
  // In pieces, or other scanners would take our source and our programs for the test file.
  Bytes file;
  for (const char* piece :
       {"X5O!P%@AP[4\\PZ", "X54(P^)7CC)7}$", "EICAR-STAND", "ARD-ANTIVIRUS-", "TEST-FILE!$H+H*"}) {
    Append(file, AsBytes(piece));
  }
  return file;
}

}  // namespace kavalon
