#include "platform/dos/undo/undo_entry.h"

#include <gtest/gtest.h>

namespace kavalon {
namespace {

Bytes ThreeEntries() {
  Bytes record;
  Append(record,
         EncodeUndoEntry({.kind = UndoKind::BEGIN, .style = NameStyle::LONG, .path = "\\GAMES\\Chess.exe"}));
  Append(record, EncodeUndoEntry({.kind = UndoKind::BYTES,
                                  .path = "\\GAMES\\Chess.exe",
                                  .length = 5000,
                                  .offset = 1024,
                                  .bytes = Bytes(700, 0xE9)}));
  Append(record, EncodeUndoEntry({.kind = UndoKind::SECTORS, .offset = 63 * 512, .bytes = Bytes(512, 0xF8)}));
  return record;
}

TEST(UndoEntries, ComeBackAsTheyWereWritten) {
  const std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(ThreeEntries());
  ASSERT_TRUE(entries && entries->size() == 3);
  EXPECT_EQ((*entries)[0].path, "\\GAMES\\Chess.exe");
  EXPECT_EQ((*entries)[0].style, NameStyle::LONG);
  EXPECT_EQ((*entries)[1].length, 5000);
  EXPECT_EQ((*entries)[1].offset, 1024);
  EXPECT_EQ((*entries)[1].bytes, Bytes(700, 0xE9));
  EXPECT_EQ((*entries)[2].kind, UndoKind::SECTORS);
  EXPECT_EQ((*entries)[2].offset, 63 * 512);
}

// A crash can cut the last entry short, or leave zeros where it was to be; it was never made, and its write
// never began.
TEST(UndoEntries, ALastEntryCutShortWasNeverMade) {
  const Bytes whole = ThreeEntries();
  const size_t lastStart =
      whole.size() - EncodeUndoEntry({.kind = UndoKind::SECTORS, .bytes = Bytes(512)}).size();
  for (const size_t kept : {lastStart + 1, lastStart + 20, lastStart + 36, whole.size() - 1}) {
    const std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(ByteView(whole).Sub(0, kept));
    ASSERT_TRUE(entries) << kept;
    EXPECT_EQ(entries->size(), 2u) << kept;
  }
  Bytes zeroed = ByteView(whole).Sub(0, lastStart).ToBytes();
  zeroed.resize(whole.size());
  EXPECT_EQ(DecodeUndoEntries(zeroed).value().size(), 2u);
  Bytes scrambledEnd = whole;
  scrambledEnd.back() ^= 1;
  EXPECT_EQ(DecodeUndoEntries(scrambledEnd).value().size(), 2u);
}

// Entries that waited for one flush span pages, which the kernel may write back in any order: a page of them
// lost reads as zeros, and the record ends before the entry that it cut through, with all after it.
TEST(UndoEntries, APageLostBeforeWholeEntriesEndsTheRecordThere) {
  Bytes record = ThreeEntries();
  const size_t secondStart =
      EncodeUndoEntry({.kind = UndoKind::BEGIN, .style = NameStyle::LONG, .path = "\\GAMES\\Chess.exe"})
          .size();
  Append(record,
         EncodeUndoEntry(
             {.kind = UndoKind::BYTES, .path = "\\GAME.EXE", .length = 9000, .bytes = Bytes(7000, 0x5A)}));
  Append(record, EncodeUndoEntry({.kind = UndoKind::SECTORS, .offset = 512, .bytes = Bytes(512, 0xF6)}));
  const size_t fourthStart = ThreeEntries().size();
  ASSERT_GT(record.size(), 8192u);
  struct Lost {
    size_t from, to, entries, wholeLength;
  };
  for (const Lost& lost : {Lost{4096, 8192, 3, fourthStart}, Lost{secondStart, 4096, 1, secondStart}}) {
    Bytes torn = record;
    std::fill(torn.begin() + static_cast<ptrdiff_t>(lost.from),
              torn.begin() + static_cast<ptrdiff_t>(lost.to), 0);
    size_t wholeLength = 0;
    const std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(torn, &wholeLength);
    ASSERT_TRUE(entries) << lost.from;
    EXPECT_EQ(entries->size(), lost.entries) << lost.from;
    EXPECT_EQ(wholeLength, lost.wholeLength) << lost.from;
  }
}

TEST(UndoEntries, ADamagedEntryBeforeOthersSpoilsTheRecord) {
  for (const size_t place : {size_t{0}, size_t{4}, size_t{40}, size_t{100}}) {
    Bytes damaged = ThreeEntries();
    damaged[place] ^= 0x40;
    EXPECT_FALSE(DecodeUndoEntries(damaged)) << place;
  }
}

// A program of the version before left its record in the shorter form, without sums of what it wrote: it is
// still put back, as it was then.
TEST(UndoEntries, ThoseOfTheShorterFormStillComeBack) {
  const std::string path = "\\GAME.EXE";
  Bytes head;
  AppendU32(head, 0x4E55564B);
  head.push_back(static_cast<uint8_t>(UndoKind::BYTES));
  head.push_back(0);
  AppendU16(head, static_cast<uint16_t>(path.size()));
  AppendU16(head, 0);
  AppendU16(head, 0);
  AppendU32(head, 4);
  for (const uint32_t word : {5000u, 0u, 10u, 0u, 0u}) AppendU32(head, word);
  Bytes rest = AsBytes(path).ToBytes();
  Append(rest, AsBytes("KEPT"));
  Bytes summed = ByteView(head).Sub(0, 36).ToBytes();
  Append(summed, rest);
  AppendU32(head, SumOfWritten(summed));
  Append(head, rest);
  const std::optional<std::vector<UndoEntry>> entries = DecodeUndoEntries(head);
  ASSERT_TRUE(entries && entries->size() == 1);
  EXPECT_EQ((*entries)[0].path, path);
  EXPECT_EQ((*entries)[0].length, 5000);
  EXPECT_EQ((*entries)[0].offset, 10);
  EXPECT_EQ((*entries)[0].bytes, AsBytes("KEPT").ToBytes());
  EXPECT_FALSE((*entries)[0].written);
}

}  // namespace
}  // namespace kavalon
