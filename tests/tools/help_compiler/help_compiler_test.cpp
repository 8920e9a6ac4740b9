/*
 * Compiles short help sources held in strings and checks the bytes of the file, or the one error
 * that each faulty source gives. Both texts and limits matter to the viewer, which reads the same
 * layout.
 */
#include "tools/help_compiler/help_compiler.h"

#include <gmock/gmock.h>

namespace kavalon {
namespace {

std::string Repeated(std::string_view text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

TEST(HelpCompiler, WritesSortedRecordsAndLines) {
  // The names are sorted without regard to case, so "about" comes before "Index" though it is
  // given later. Each record takes 108 bytes, which puts the second name at 122 + 108 = 230. Blank
  // lines around a topic are dropped.
  const CompiledHelp help =
      CompileHelp({{"a.txt", "# note\n== Index\n\n?{about}\n─\n\n"}, {"b.txt", "== about\nUs"}});
  const ByteView file = help.file;
  EXPECT_EQ(file.Text(0, 120),
            "Kavalon Tarnby Ver 6.0 help file.\n\rPlease keep this file in KAVALON directory.\n\r\x1A");
  EXPECT_EQ(file.U16(120), 2);
  EXPECT_EQ(file.Text(122, 100), "about");
  EXPECT_EQ(file.Text(230, 100), "Index");
  EXPECT_EQ(file.Sub(file.U32(330)).AsText(), "?{about}\r\n\xC4\r\n");
  EXPECT_EQ(file.U16(334), 1);
}

TEST(HelpCompiler, RefusesWhatTheViewerCouldNotShow) {
  // Most limits are tried at the first value beyond them: 62 characters fit a line, so 63 are
  // refused. The eleven links show only 11 letters but take 121 characters of source, which is too
  // long as well.
  const std::pair<std::string, std::string> cases[] = {
      {"== Index\nSee ?{this}[Nowhere].", "t:2: there is no topic Nowhere"},
      {"== Other\ntext", "help: there is no topic Index"},
      {"text\n== Index\ntext", "t:1: text before the first topic"},
      {"== Index\na\n== INDEX\nb", "t:3: the topic is already at t:1"},
      {"== Index\n\n", "t:1: the topic has no text"},
      {"== Index\na\n€", "t:3: a character is not in code page 437"},
      {"== Index\n" + Repeated("x", 63), "t:2: the line is too long"},
      {"== Index\n" + Repeated("?{x}[Index]", 11), "t:2: the line is too long"},
      {"== Index\n" + Repeated("x\n", 500), "t:1: the topic is too long"},
      {"== Index\n" + Repeated("@{x}\n", 201), "t:1: the topic has too many links"},
      {"== Index\na\n== " + Repeated("n", 100) + "\nb", "t:3: the name is too long"},
  };
  for (const auto& [source, error] : cases) {
    const CompiledHelp help = CompileHelp({{"t", source}});
    EXPECT_THAT(help.errors, testing::ElementsAre(error));
    EXPECT_TRUE(help.file.empty());
  }
}

}  // namespace
}  // namespace kavalon
