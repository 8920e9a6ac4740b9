/*
 * Tests how the tracer finds where a program really starts and how it looks for instructions from
 * there. Open builds a file, opens it in the engine and locates its entry point, which the
 * searches rely on. The file and the trace state belong to the host, so FindTrueEntry can work
 * through the engine after the returned tracer is gone.
 */
#include "engine/scan/tracer.h"

#include <gtest/gtest.h>

#include "engine/scan/scan_file.h"
#include "engine/scan/scan_window.h"
#include "tests/support/engine/test_engine.h"

namespace kavalon {
namespace {

using Pieces = std::vector<std::pair<size_t, Bytes>>;

class Tracing : public testing::Test {
 protected:
  // A file of NOPs with the pieces in it.
  Tracer Open(const Pieces& pieces, size_t length = 1000) {
    Bytes file(length, 0x90);
    for (const auto& [at, bytes] : pieces) ByteSpan(file).Put(at, bytes);
    host.files.Put("F", file);
    OpenScanFile(host.engine, "F");
    Tracer tracer(host.files, host.trace);
    tracer.LocateEntryPoint();
    return tracer;
  }

  TestEngine host;
};

// The entry's file offset is header + CS + IP, with the first two in paragraphs of 16 bytes: 32 +
// 48 + 20 = 100, or 200 for an IP of 120.
Bytes Header(uint16_t signature, uint16_t ip) {
  return ByteView(ExeHeader{.signature = signature, .headerParagraphs = 2, .ip = ip, .cs = 3}.ToBytes())
      .ToBytes();
}

TEST_F(Tracing, FindsTheTrueEntry) {
  // COM programs load at address 0x100, so a word or BX holding 0x164 means file offset 100.
  // Relative jumps wrap at 64 KB: from 0x9000, 0x9003 + 0x7061 = 0x10064, which becomes 0x64,
  // again 100. In the case with 0xB8, the two 0xE9 bytes are an operand and must not be taken for
  // jumps.
  const struct {
    const char* what;
    Pieces pieces;
    int64_t entry;
  } cases[] = {
      {"no jump", {}, 0},
      {"a jump to itself", {{0, {0xE9, 0xFD, 0xFF}}}, 0},
      {"a call after other code", {{0, {0xB8, 0xE9, 0xE9, 0xE8, 94, 0}}}, 100},
      {"a jump at 20 is too late", {{20, {0xEB, 10}}}, 0},
      {"three jumps and no more",
       {{0, {0xEB, 98}}, {100, {0xE9, 97, 0}}, {200, {0xE9, 97, 0}}, {300, {0xE9, 97, 0}}},
       300},
      {"forwards by over 32 KB", {{0, {0xE9, 0xFD, 0x8F}}}, 0x9000},
      {"round the segment's end", {{0, {0xE9, 0xFD, 0x8F}}, {0x9000, {0xE9, 0x61, 0x70}}}, 100},
      {"through a word", {{0, {0xFF, 0x26, 4, 1, 0x64, 1}}}, 100},
      {"through a word below the program", {{0, {0xFF, 0x26, 0xFE, 0, 0x64, 1}}}, 0},
      {"through a word far away", {{0, {0xFF, 0x26, 45, 1}}, {45, {0x64, 1}}}, 0},
      {"through BX", {{0, {0xBB, 0x64, 1, 0xFF, 0xE3}}}, 100},
      {"through BX, loaded later", {{0, {0xFF, 0xE3, 0xBB, 0x64, 1}}}, 0},
      {"EXE", {{0, Header(EXE_SIGNATURE, 20)}}, 100},
      {"ZM, and a jump backwards", {{0, Header(SWAPPED_EXE_SIGNATURE, 120)}, {200, {0xE9, 0x99, 0xFF}}}, 100},
  };
  for (const auto& test : cases) {
    Open(test.pieces, 0xA000);
    EXPECT_EQ(FindTrueEntry(host.engine), test.entry) << test.what;
  }
  Open({}, 49);
  EXPECT_EQ(FindTrueEntry(host.engine), std::nullopt);
  Open({{0, {'M', 'Z'}}}, 27);
  EXPECT_EQ(FindTrueEntry(host.engine), std::nullopt);
}

TEST_F(Tracing, FindsInstructionsAlongTheJumps) {
  Tracer tracer = Open({{0, {0x90, 0x05, 0xB9, 0xB9, 0xEB, 94}},
                        {100, {0x03, 0xC0, 0xB9, 1, 2, 0xB9, 9, 9, 0x81, 0xC6, 3, 4, 0x30, 0x97, 5, 6}},
                        {199, {0xBE, 7, 8, 0xBF, 0, 0}}});
  const struct {
    InstructionKind kind;
    // The byte just before the operand, not always the first of the instruction: 81 C6 3 4 begins
    // at 108 but is reported at 109. The 0xBF at 202 is expected to be missed because it lies
    // beyond the walk's reach, unlike the 0xBE at 199.
    int64_t position;
    uint16_t operand;
  } cases[] = {{KIND_MOV_IMMEDIATE, 102, 0x201},
               {0xB9, 102, 0x201},
               {KIND_ADD_IMMEDIATE, 109, 0x403},
               {KIND_XOR_BX_DL, 113, 0x605},
               {0xBE, 199, 0x807},
               {0xBF, -1, 0},
               {KIND_JUMP, -1, 0}};
  // From 0, the entry point, the answers come from one remembered walk.
  for (const int64_t from : {0, 1}) {
    for (const auto& test : cases) {
      const FoundInstruction found =
          tracer.FindInstructionOfKind(test.kind, from).value_or(FoundInstruction{-1, 0});
      EXPECT_EQ(std::pair(found.position, found.operand), std::pair(test.position, test.operand))
          << int{test.kind};
    }
  }
  // With false the jump is returned instead of followed, so its displacement becomes the operand.
  EXPECT_EQ(tracer.FindInstructionOfKind(KIND_JUMP, 0, false).value().operand, 94);
  EXPECT_FALSE(Open({}).FindInstructionOfKind(0xB9, 0)) << "remembered from the file before";
}

TEST_F(Tracing, AWalkEndsAtLoopsAndAtTheEndOfTheFile) {
  EXPECT_FALSE(Open({{1, {0xEB, 0xFE, 0xB8}}}).FindInstructionOfKind(0xB8, 0));
  // Two jumps that lead to each other, from 1 to 3 and back; the check must catch more than a jump
  // to itself.
  EXPECT_FALSE(Open({{1, {0xEB, 0, 0xEB, 0xFC, 0xB8}}}).FindInstructionOfKind(0xB8, 0));
  // The operand would need bytes 9 and 10, but the file ends after 9.
  EXPECT_FALSE(Open({{8, {0xB8, 1}}}, 10).FindInstructionOfKind(0xB8, 0));
  EXPECT_FALSE(Open({{8, {0xE9, 0}}}, 10).FollowJumpAt(8));
  for (const size_t jumps : {30, 31}) {
    // Each jump leads to the one right after it, and the last to the 0xB8. The walk follows 30
    // jumps and gives up at the 31st.
    Pieces chain = {{1 + 2 * jumps, {0xB8}}};
    for (size_t i = 0; i < jumps; ++i) chain.push_back({1 + 2 * i, {0xEB, 0}});
    EXPECT_EQ(Open(chain).FindInstructionOfKind(0xB8, 0).has_value(), jumps == 30);
  }
}

}  // namespace
}  // namespace kavalon
