// What a program reads through a link out of the drive, once what lies at the link's end has been replaced
// outside the drive after a first read.
#include "tests/system/ostrel/ostrel_fixture.h"

namespace kavalon {
namespace {

namespace fs = std::filesystem;

struct Replacement {
  const char* name;
  // Run in the folder outside every drive, before the monitor starts and after the first read.
  const char* layOut;
  const char* replace;
};

constexpr Replacement REPLACEMENTS[] = {
    {"TheFolderIsMoved", "ln -s \"$PWD/gameE\" \"$DRIVE/LE\"", "mv gameE gameE_old && mv gameE_new gameE"},
    {"AnOutsideLinkIsRepointed", "ln -s gameE current && ln -s \"$PWD/current\" \"$DRIVE/LE\"",
     "ln -sfn gameE_new current"},
    {"AnOutsideLinkIntoTheDriveIsRepointedOut",
     "ln -s \"$DRIVE/GAMES\" alias && ln -s \"$PWD/alias\" \"$DRIVE/LE\"", "ln -sfn gameE_new alias"},
};

class ReplacedWay : public OstrelTest,
                    public testing::WithParamInterface<std::tuple<Replacement, SilentOperation>> {
 protected:
  ReplacedWay() {
    for (const fs::path& folder : {outside / "gameE", driveC / "GAMES"}) {
      WriteHostFile(folder / "SNAKE.COM", clean);
      WriteHostFile(folder / "CHESS.EXE", clean);
    }
    WriteHostFile(outside / "gameE_new/SNAKE.COM", infected);
    WriteHostFile(outside / "gameE_new/CHESS.EXE", infected);
  }

  std::string InOutside(const char* script) {
    return Shell(outside, "DRIVE='" + driveC.string() + "'\n" + script);
  }

  const fs::path outside = machine.Folder() / "outside";
};

TEST_P(ReplacedWay, IsScannedWhereItNowLeads) {
  const auto& [replacement, operation] = GetParam();
  ASSERT_EQ(InOutside(replacement.layOut), "");
  Start(operation.options);
  ASSERT_EQ(OpenAndRead(driveC / "LE/SNAKE.COM"), clean);
  ASSERT_EQ(InOutside(replacement.replace), "");

  const bool cures = operation.options.cure;
  // Twice, since a first refusal or cure may leave something behind that the second open takes for granted.
  for (int time = 0; time < 2; ++time) {
    for (const char* name : {"SNAKE.COM", "CHESS.EXE"}) {
      const fs::path path = driveC / "LE" / name;
      EXPECT_EQ(OpenAndRead(path), cures ? std::optional(clean) : std::nullopt) << name << ", " << time;
    }
  }
  const fs::path now =
      outside / (std::string(replacement.name) == "TheFolderIsMoved" ? "gameE" : "gameE_new");
  EXPECT_EQ(ReadHostFile(now / "SNAKE.COM"), cures ? clean : infected);
  EXPECT_EQ(ReadHostFile(now / "CHESS.EXE"), cures ? clean : infected);
}

INSTANTIATE_TEST_SUITE_P(Ostrel, ReplacedWay, EachInBothOperations(REPLACEMENTS), CaseAndOperationName());

}  // namespace
}  // namespace kavalon
