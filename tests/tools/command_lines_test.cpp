// Every tool and script answers --help with its usage, and refuses an option that it does not know before it
// does anything.
#include <gmock/gmock.h>

#include "base/text.h"
#include "tests/support/machine/child_process.h"
#include "tests/support/machine/temp_folder.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

struct Program {
  fs::path path;
  std::string name;  // as it names itself
};

std::vector<Program> Tools() {
  std::vector<Program> tools;
  for (const std::string_view path : Split(TOOL_PROGRAMS, ':')) {
    tools.push_back({path, fs::path(path).filename()});
  }
  return tools;
}

// Copies of the scripts in a tree of their own: should one not stop at once, it finds nothing to build.
std::vector<Program> Scripts(const fs::path& root) {
  std::vector<Program> scripts;
  for (const char* folder : {"scripts", ".ci"}) {
    fs::copy(fs::path(SOURCE_FOLDER) / folder, root / folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
      if ((entry.status().permissions() & fs::perms::owner_exec) == fs::perms::none) continue;
      scripts.push_back({entry.path(), entry.path().lexically_relative(root)});
    }
  }
  return scripts;
}

// The option comes before a file, and with `optionLast` after it too.
void ExpectUsageAndRefusal(const Program& program, const fs::path& workingDirectory, bool optionLast) {
  SCOPED_TRACE(program.name);
  const CommandResult help =
      RunCommand({.arguments = {program.path, "--help"}, .workingDirectory = workingDirectory});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.output, HasSubstr("usage: " + program.name));
  EXPECT_EQ(help.errors, "");

  std::vector<std::vector<std::string>> refusedLines = {{"--bogus", "FILE"}, {"-x", "FILE"}};
  if (optionLast) refusedLines.push_back({"FILE", "--bogus"});
  for (const std::vector<std::string>& line : refusedLines) {
    const std::string option = line[0].starts_with('-') ? line[0] : line[1];
    std::vector<std::string> arguments = {program.path};
    arguments.insert(arguments.end(), line.begin(), line.end());
    const CommandResult refused = RunCommand({.arguments = arguments, .workingDirectory = workingDirectory});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors,
              program.name + ": unknown option " + option + " (see " + program.name + " --help)\n");
  }
}

TEST(CommandLines, EveryToolGivesItsUsageAndRefusesAnOptionItDoesNotKnow) {
  TempFolder folder;
  const std::vector<Program> tools = Tools();
  ASSERT_EQ(tools.size(), 4);
  for (const Program& tool : tools) {
    ExpectUsageAndRefusal(tool, folder.Path(), /*optionLast=*/true);
    const CommandResult noArguments =
        RunCommand({.arguments = {tool.path}, .workingDirectory = folder.Path()});
    EXPECT_EQ(noArguments.exitCode, 2);
    EXPECT_THAT(noArguments.errors, StartsWith("usage: " + tool.name + " "));
  }
  EXPECT_TRUE(fs::is_empty(folder.Path())) << "nothing is made";
}

TEST(CommandLines, EveryScriptGivesItsUsageAndRefusesAnOptionItDoesNotKnow) {
  TempFolder root;
  const std::vector<Program> scripts = Scripts(root.Path());
  ASSERT_GE(scripts.size(), 8);
  // The arguments after a program's name are that program's.
  for (const Program& script : scripts) {
    ExpectUsageAndRefusal(script, root.Path(), /*optionLast=*/script.name != "scripts/run");
  }
}

TEST(CommandLines, TheTestScriptTakesTheOptionsOfCtest) {
  TempFolder root;
  fs::copy(fs::path(SOURCE_FOLDER) / "scripts", root.Path() / "scripts");
  fs::remove(root.Path() / "scripts/build");
  fs::create_symlink("/bin/true", root.Path() / "scripts/build");
  // With no tests to be found, ctest says so and fails, but it has taken the options.
  const CommandResult result = RunCommand({.arguments = {root.Path() / "scripts/test", "-R", "x",
                                                         "--output-on-failure", "-j8", "--timeout=5", "-N"},
                                           .workingDirectory = root.Path()});
  EXPECT_THAT(result.errors, testing::Not(HasSubstr("unknown option")));
}

}  // namespace
}  // namespace kavalon
