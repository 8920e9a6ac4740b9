/*
 * Tests the basic helpers for bytes, formatting, numbers, code pages, DOS paths and dates, and INI
 * text. The tests share no state, and most of their inputs lie at a limit: offsets that would
 * wrap, numbers beyond 32 bits, malformed UTF-8.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/code_page.h"
#include "base/dos_date.h"
#include "base/dos_path.h"
#include "base/format.h"
#include "base/ini.h"
#include "base/text.h"

namespace kavalon {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(ByteViews, NeverReachOutsideTheirBytes) {
  Bytes memory = {0xAA, 1, 2, 3, 0xAA};
  const ByteSpan span = ByteSpan(memory).Sub(1, 3);
  // The span holds 1, 2, 3; bytes past its end read as zero, so 2, 3, 0, 0 give 0x0302.
  EXPECT_EQ(span.U32(1), 0x0302U);
  EXPECT_EQ(span.U16(SIZE_MAX), 0);
  // 2 + SIZE_MAX wraps round to 1, so a check that simply adds would accept this.
  EXPECT_FALSE(span.Has(2, SIZE_MAX));
  EXPECT_TRUE(span.Sub(4).empty());
  // A comparison, unlike a read, does not fill up with zeros.
  EXPECT_FALSE(span.Matches(2, Bytes{3, 0}));

  span.SetU32(SIZE_MAX, 0x77777777);
  span.SetU32(2, 0x09090909);
  // Two of the four bytes fit, and the 0xAA on either side must survive.
  span.Put(1, Bytes{8, 7, 6, 5});
  EXPECT_THAT(memory, ElementsAre(0xAA, 1, 8, 7, 0xAA));
}

TEST(ByteViews, KeepTextsInsideTheirField) {
  Bytes record(8, '#');
  // A field of 4 holds three characters and the end mark; a field without an end mark is read to
  // its full width.
  ByteSpan(record).PutText(0, 4, "ABCDEF");
  EXPECT_EQ(ByteView(record).Text(0, 4), "ABC");
  EXPECT_EQ(ByteView(record).Text(4, 3), "###");
}

TEST(ByteRotation, TakesItsCountModuloEight) {
  EXPECT_EQ(RotateByteLeft(0x81, 9), 0x03);
  EXPECT_EQ(RotateByteRight(0x03, 1), 0x81);
  EXPECT_EQ(RotateByteRight(0x03, 8), 0x03);
}

TEST(Formatting, NeverCutsAText) {
  // The percent signs are argument text and must not be taken for format codes.
  for (const size_t length : {0, 126, 127, 128, 5000}) {
    const std::string text(length, '%');
    EXPECT_EQ(Format("%s%d", text.c_str(), 7), text + "7");
  }
}

TEST(Numbers, AreRefusedOrBoundedButNeverWrapped) {
  // A leading zero does not mean octal.
  EXPECT_EQ(ParseNumber("0150"), 150);
  for (const char* text : {"", "-1", "12k", "4294967297"}) EXPECT_EQ(ParseNumber(text), std::nullopt) << text;
  EXPECT_EQ(LeadingNumber(" -12k"), -12);
  EXPECT_EQ(LeadingNumber("k"), 0);
  // 4294967297 is 2^32 + 1 and would wrap to 1. ParseNumber refuses it, LeadingNumber stops at the
  // largest value.
  EXPECT_EQ(LeadingNumber("4294967297"), INT32_MAX);
}

TEST(CodePages, GiveEveryByteBack) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  for (const CodePage page : {CodePage::OEM, CodePage::ANSI})
    EXPECT_EQ(FromUtf8(page, ToUtf8(page, all)), all);
  EXPECT_EQ(ToUtf8(CodePage::OEM, "\xB3\x82"), "│é");
  EXPECT_EQ(ToUtf8(CodePage::ANSI, "\x80\xAE"), "€®");
  for (const char byte : all) {
    const char32_t glyph = ScreenGlyph(byte);
    EXPECT_TRUE(glyph >= 0x20 && (glyph < 0x7F || glyph >= 0xA0)) << int{byte};
  }
}

TEST(CodePages, RefuseWhatIsNotTheirs) {
  // In turn: a byte that UTF-8 never uses, a sequence cut short, an overlong slash, a surrogate,
  // and a valid character that the ANSI page lacks.
  for (const char* text : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "日"}) {
    EXPECT_EQ(FromUtf8(CodePage::ANSI, text), std::nullopt);
  }
}

TEST(CodePages, KeepControlCharactersFromATerminal) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain, \xC3\xA9 and \xE6\x97\xA5", "plain, \xC3\xA9 and \xE6\x97\xA5"},
      {"\x1B]0;title\x07\x1B[2J", "?]0;title??[2J"},
      {"tab\there\r\n\x7F", "tab?here???"},
      // CSI as a character of UTF-8, and as a byte of a single-byte set
      {"\xC2\x9B;31m", "?;31m"},
      {"\x9B;31m caf\xE9", "?;31m caf\xE9"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(WithoutControlCharacters(text), shown) << text;
}

TEST(DosPaths, TakeTheExtensionFromTheLastComponentOnly) {
  // The dot in LOGS.OLD belongs to a directory, so the extension is added and nothing is replaced.
  EXPECT_EQ(WithExtension("D:\\LOGS.OLD\\MON", ".BAK"), "D:\\LOGS.OLD\\MON.BAK");
  EXPECT_EQ(WithExtension("C:A.TAR.GZ", ".BAK"), "C:A.TAR.BAK");
  EXPECT_EQ(FileNameOf("C:GAME.EXE"), "GAME.EXE");
  EXPECT_EQ(JoinPath("C:\\", "DOS"), "C:\\DOS");
  // The 40 characters keep 8 at each end around four dots, which makes 20.
  EXPECT_EQ(ShortenPath("ABCDEFGH------------------------STUVWXYZ", 20), "ABCDEFGH....STUVWXYZ");
}

TEST(DosPaths, APlainNameCannotLeaveItsDirectory) {
  for (const char* name : {"", ".", "..", ".. ", "A\\B", "A/B", "C:X", "*.*", "A\nB"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
  EXPECT_TRUE(IsPlainFileName(".hidden name.txt"));
}

TEST(DosDates, CountDaysAndPackTimes) {
  EXPECT_STREQ(WeekdayName({1997, 1, 1}), "Wednesday");
  EXPECT_STREQ(WeekdayName({1996, 3, 1}), "Friday");
  // 1996 is a leap year, so 29 February lies between.
  EXPECT_EQ(DateToDayNumber({1996, 3, 1}) - DateToDayNumber({1996, 2, 28}), 2);
  // The year counts from 1980: 17, month 3 and day 3 pack to 0x2263. Seconds are halved, so 5 is
  // stored as 2 and comes back as 4.
  EXPECT_EQ(DosTimestamp::From({{1997, 3, 3}, {9, 5, 5}}).packed, 0x226348A2U);
  EXPECT_EQ(DosTimestamp{0x226348A2}.Unpack(), (DateTime{{1997, 3, 3}, {9, 5, 4}}));
  // A year before 1980 cannot be stored and comes back as the empty date.
  EXPECT_EQ(DosTimestamp::From({{1970, 6, 6}, {1, 2, 3}}).Unpack(), DateTime{});
}

TEST(IniSyntax, KeepsEachLineToItself) {
  using Kind = IniLine::Kind;
  // Names lose their blanks and become upper case, and the byte 0x1A ends the text, so the last
  // setting is not seen.
  const char* text = "; note\r\n[On Line]\r\n  Log Name = my log ; why\r\nstray\n[open\nlast=1\x1Ahidden=2";
  EXPECT_THAT(ParseIni(text, IniComments::ANYWHERE),
              ElementsAre(FieldsAre(Kind::SECTION, 2, "ONLINE", "", ""),
                          FieldsAre(Kind::SETTING, 3, "ONLINE", "LOGNAME", "my log"),
                          FieldsAre(Kind::MALFORMED, 4, "ONLINE", "", "stray"),
                          FieldsAre(Kind::MALFORMED, 5, "ONLINE", "", "[open"),
                          FieldsAre(Kind::SETTING, 6, "ONLINE", "LAST", "1")));
  EXPECT_EQ(ParseIni(text, IniComments::WHOLE_LINE)[1].value, "my log ; why");
  EXPECT_EQ(ParseIni(text, IniComments::NONE)[0].value, "; note");
}

}  // namespace
}  // namespace kavalon
