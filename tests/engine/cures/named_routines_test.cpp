/*
 * Runs the real table of named cures over a collection of infected specimens. NamedHost stores one
 * specimen together with the bytes behind its end and runs the cures on it, and the tests compare
 * the result and the file with what the specimen foretells. Further tests spoil the specimens,
 * switch the host profile, make single file calls fail, or use a disk image in place of the
 * in-memory store.
 */
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "engine/cures/run_named_cures.h"
#include "hosting/dos_file_operations.h"
#include "tests/support/engine/named_specimens.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/machine/failing_calls.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon {
namespace {

using testing::HasSubstr;

constexpr std::string_view PATH = "C:\\PROGRAM";
constexpr std::string_view NECROPOLIS = "Necropolis.1963";
constexpr std::string_view UNCURABLE = "\n File is in uncurable state.\n Vaccination impossible.";

std::string Title(const NamedSpecimen& specimen) { return specimen.virusName + " " + specimen.variant; }

// The first sound specimen of each virus in each kind of file.
std::vector<NamedSpecimen> OneOfEach() {
  std::vector<NamedSpecimen> chosen;
  std::set<std::string> seen;
  for (const NamedSpecimen& specimen : NamedSpecimens()) {
    const bool sound = specimen.result == NAMED_CURE_CURED || specimen.result == NAMED_CURE_FOUND;
    // The key joins the name and the first character of the variant. Soundness is tested first, so
    // an unsound specimen does not use up the key of a sound one that follows.
    if (sound && seen.insert(specimen.virusName + specimen.variant[0]).second) chosen.push_back(specimen);
  }
  return chosen;
}

struct NamedHost : TestEngine {
  explicit NamedHost(const NamedSpecimen& specimen, const HostProfile& hostProfile = DOS_SCANNER_PROFILE)
      : TestEngine(hostProfile) {
    // The slack is what lies behind the file's end in its last cluster; a cure that needs those
    // bytes fails without them.
    files.Put(PATH, specimen.infected).slack = specimen.slack;
  }
  NamedCureResult Run() {
    const NamedCureResult result = RunNamedCures(engine, PATH).result;
    EXPECT_EQ(files.OpenCount(), 0);
    return result;
  }
  const Bytes& File() { return files.Get(PATH); }
};

TEST(NamedRoutines, GiveBackTheOriginalProgramOrLeaveTheFileAlone) {
  for (const NamedSpecimen& specimen : NamedSpecimens()) {
    SCOPED_TRACE(Title(specimen));
    NamedHost host(specimen);
    EXPECT_EQ(host.Run(), specimen.result);
    EXPECT_TRUE(host.File() == specimen.afterwards);
    // The count is 0 or 1, so a virus that was found is asked about exactly once, and a file that
    // is not infected raises no question.
    EXPECT_EQ(host.asked, std::vector(specimen.result != NAMED_CURE_NOT_THIS, specimen.virusName));
  }
}

TEST(NamedRoutines, CompareTheirCheckStringsToTheLastByte) {
  // Taken by value because the specimen is changed; flipping all the bits of one telling byte must
  // be enough to lose the match.
  for (NamedSpecimen specimen : OneOfEach()) {
    specimen.infected[specimen.tellingOffset] ^= 0xFF;
    EXPECT_EQ(NamedHost(specimen).Run(), NAMED_CURE_NOT_THIS) << Title(specimen);
  }
}

TEST(NamedRoutines, ADeclinedCureIsAFindThatChangesNothing) {
  for (const NamedSpecimen& specimen : OneOfEach()) {
    NamedHost host(specimen);
    host.settings.cureViruses = false;
    EXPECT_EQ(host.Run(), NAMED_CURE_FOUND) << Title(specimen);
    EXPECT_TRUE(host.File() == specimen.infected) << Title(specimen);
    EXPECT_THAT(host.output.window, testing::Not(HasSubstr(UNCURABLE)));
  }
}

TEST(NamedRoutines, EachHostHasItsShareOfTheRows) {
  // No specimen is expected for this row, so it is entered by hand. The total of 26 checked at the
  // end is this name and 25 from specimens.
  std::set<std::string> covered = {"MacroVirus"};
  for (const NamedSpecimen& specimen : OneOfEach()) {
    const std::string& name = specimen.virusName;
    covered.insert(name);
    const bool inScanner = name != "FaxFree.2722" && name != "BadSectors" && name != "Finnish.709.A";
    const bool inMonitor = inScanner && !name.starts_with("SysLock");
    for (const auto& [profile, has] :
         {std::pair(WINDOWS_SCANNER_PROFILE, inScanner), {MONITOR_PROFILE, inMonitor}}) {
      // Necropolis is recognised by both of these hosts but not cured, and its file must stay as
      // it was.
      const NamedCureResult known = name == NECROPOLIS ? NAMED_CURE_FAILED : NAMED_CURE_CURED;
      const NamedCureResult expected = has ? known : NAMED_CURE_NOT_THIS;
      NamedHost host(specimen, profile);
      EXPECT_EQ(host.Run(), expected) << Title(specimen);
      EXPECT_TRUE(host.File() == (expected == NAMED_CURE_CURED ? specimen.afterwards : specimen.infected));
    }
  }
  for (const NamedCureEntry& row : NamedCureTable()) EXPECT_THAT(covered, testing::Contains(row.virusName));
  EXPECT_EQ(covered.size(), 26);
}

TEST(NamedRoutines, NecropolisIsCuredFromTheLastClusterOfAnImageButNotInAFolder) {
  for (const NamedSpecimen& specimen : OneOfEach()) {
    if (specimen.virusName != NECROPOLIS) continue;
    SCOPED_TRACE(Title(specimen));
    TempMachine machine;
    const TestImage image = machine.AddImageDrive('D', DiskFormat::HARD_DISK_10MB);
    // Clusters with room for the tail, which stays in the last one when the file is cut.
    image.Tool("mformat", {"-c", "16", "-T", "20000", "-h", "16", "-s", "63", "-H", "63", "::"});
    Bytes withTail = specimen.infected;
    Append(withTail, specimen.slack);
    image.Put("PROGRAM", withTail);
    machine.Put(PATH, specimen.infected);
    DosFileOperations files(machine.TheDos());
    const FileHandle file = files.HostOpenFile("D:\\PROGRAM", FileAccess::READ_WRITE);
    // The file was stored with its tail and is now cut to its proper length through DOS, which
    // leaves the tail on the disk behind the new end.
    ASSERT_TRUE(files.HostTruncateFile(file, specimen.infected.size()) && files.HostCloseFile(file));

    TestEngine host;
    // Takes its files from the machine and all else from the test host, so the cure reads real
    // clusters.
    Engine engine{host.profile, host.settings, files,      host.memory, host,
                  host.data,    host.scan,     host.trace, host.macro,  host.output};
    EXPECT_EQ(RunNamedCures(engine, "D:\\PROGRAM").result, NAMED_CURE_CURED);
    EXPECT_TRUE(image.Get("PROGRAM") == specimen.afterwards);
    EXPECT_EQ(image.Faults(), "");

    // The same bytes in a folder have no cluster behind them to read, so the cure must give up and
    // leave the file alone.
    EXPECT_EQ(RunNamedCures(engine, PATH).result, NAMED_CURE_FAILED);
    EXPECT_TRUE(machine.Get(PATH) == specimen.infected);
    EXPECT_THAT(host.output.window, HasSubstr(UNCURABLE));
  }
}

// A failure after the cure, in the pass that looks for another virus, takes nothing from it.
void ExpectNoCureOverAFailure(const NamedSpecimen& specimen, const Bytes& cured) {
  ForEachFailingCall(
      {FileCall::OPEN, FileCall::READ, FileCall::WRITE, FileCall::TRUNCATE}, [&](FileCall call, int n) {
        NamedHost host(specimen);
        host.files.FailNth(call, n);
        const NamedCureResult result = host.Run();
        // The nth call of this kind was not reached, which ends the series.
        if (!host.files.HasFailed()) return false;
        const bool changing = call == FileCall::WRITE || call == FileCall::TRUNCATE;
        // A failed write or cut can leave the content half changed, so the result must be a
        // failure and the length unchanged. A failed open or read must leave one of two whole
        // states, cured or infected.
        const bool sound = changing
                               ? result == NAMED_CURE_FAILED && host.File().size() == specimen.infected.size()
                               : host.File() == (result == NAMED_CURE_CURED ? cured : specimen.infected);
        EXPECT_TRUE(sound) << "result " << result;
        return true;
      });
}

// Specimens whole, cut off, with their middle missing and with random bytes in them; and mere noise.
std::vector<NamedSpecimen> HostileFiles() {
  // The fixed seed gives the same files on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::vector<NamedSpecimen> files;
  for (const NamedSpecimen& whole : OneOfEach()) {
    files.push_back(whole);
    const size_t length = whole.infected.size();
    // The third cut makes the telling byte the last one of the file. The offsets drawn below 4000
    // need specimens at least that long.
    for (const size_t cut : {size_t{1}, size_t{300}, length - whole.tellingOffset - 1, random() % 4000}) {
      files.push_back(whole);
      files.back().infected.resize(length - cut);
      files.push_back(whole);
      Bytes& bytes = files.back().infected;
      // Keeps the first 32 bytes and the last cut + 900, so a cut of 1 leaves 933 bytes. The
      // minimum keeps the range valid in short files, where nothing is erased.
      bytes.erase(bytes.begin() + 32, bytes.end() - std::min(cut + 900, length - 32));
      files.push_back(whole);
      for (int i = 0; i < 60; ++i) files.back().infected[length - 1 - random() % 4000] = random();
    }
  }
  // Goes up by ones to 8, then by about an eighth: 10, 12, 14, 16, 19.
  for (size_t length = 0; length < 9000; length += 1 + length / 8) {
    for (const std::string_view start : {"", "MZ", "\xE9"}) {
      NamedSpecimen noise = {.virusName = "Noise", .infected = Bytes(length)};
      // Without std::ref the generator would be copied, and each noise file would begin with the
      // same numbers.
      std::generate(noise.infected.begin(), noise.infected.end(), std::ref(random));
      ByteSpan(noise.infected).Put(0, AsBytes(start));
      files.push_back(noise);
    }
  }
  return files;
}

TEST(NamedRoutines, NoFileGrowsAndNoCureIsClaimedOverAFailure) {
  for (const NamedSpecimen& specimen : HostileFiles()) {
    SCOPED_TRACE(Title(specimen) + ", length " + std::to_string(specimen.infected.size()));
    NamedHost host(specimen);
    const bool cured = host.Run() == NAMED_CURE_CURED;
    // Works both ways: a cure must change the file, and a file that changed must be reported as
    // cured.
    EXPECT_EQ(cured, host.File() != specimen.infected);
    EXPECT_LE(host.File().size(), specimen.infected.size());
    ExpectNoCureOverAFailure(specimen, host.File());
  }
}

}  // namespace
}  // namespace kavalon
