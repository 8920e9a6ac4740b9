// An undo record that a killed program left behind, put back by the next one on a folder drive or a diskette.
#include <sys/stat.h>

#include "base/format.h"
#include "platform/dos/files.h"
#include "platform/dos/undo/undo_entry.h"
#include "tests/fuzz/harness/fuzzer.h"
#include "tests/fuzz/harness/input.h"
#include "tests/support/machine/temp_machine.h"

namespace kavalon::fuzz {
namespace {

namespace fs = std::filesystem;

const char* const GAME = "\\GAME.COM";
const char* const CHESS = "\\GAMES\\CHESS.EXE";

Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t at = 0; at < length; ++at) bytes[at] = static_cast<uint8_t>(seed + at * 7);
  return bytes;
}

struct UndoMachine : TempMachine {
  UndoMachine() {
    diskette = AddImageDrive('A', DiskFormat::DISKETTE_360).Path();
    for (const char letter : {'A', 'C'}) Fill(letter);
    disketteAsMade = ReadHostFile(diskette);
  }

  void Fill(char letter) {
    const std::string root(1, letter);
    Put(root + ":" + GAME, Pattern(2000, 1));
    Put(root + ":" + CHESS, Pattern(3000, 2));
  }

  // As the machine names a drive's records: by the host's identity of its folder or image.
  std::string RecordName(char letter) const {
    struct stat status {};
    stat((letter == 'A' ? diskette : Folder() / "c").c_str(), &status);
    return Format("%llx-%llx-1-1", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
  }

  fs::path diskette;
  Bytes disketteAsMade;
};

UndoMachine& TheUndoMachine() {
  static UndoMachine machine;
  return machine;
}

// Each file as it was made, or none where one is not there.
std::vector<std::optional<std::string>> FilesOf(Dos& dos, char letter) {
  std::vector<std::optional<std::string>> files;
  for (const char* path : {GAME, CHESS})
    files.push_back(ReadWholeFile(dos, std::string(1, letter) + ":" + path));
  return files;
}

Bytes Record(std::initializer_list<UndoEntry> entries) {
  Bytes record;
  for (const UndoEntry& entry : entries) Append(record, EncodeUndoEntry(entry));
  return record;
}

int64_t Number(Input& input) {
  const uint32_t low = input.Word();
  return static_cast<int32_t>(low | uint32_t{input.Word()} << 16);
}

// Each entry's sum would stop nearly every change to it, so most inputs are entries that are whole, and are
// sealed here; the rest of the input follows them as it is, like the torn end of a record.
Bytes RecordOf(Input& input) {
  const char* const paths[] = {
      "", GAME, CHESS, "\\GAMES\\CHESS.VIR", "\\GAMES", "\\NEW.COM", "\\GAMES\\..\\..\\X"};
  const char* const storedNames[] = {"", "CHESS   VIR", "GAME    COM", "NEW     COM", "GAMES      "};
  Bytes record;
  for (uint8_t count = input.Byte() % 8; count > 0 && !input.AtEnd(); --count) {
    UndoEntry entry = {.kind = static_cast<UndoKind>(input.Byte() % 8),
                       .style = input.Flag() ? NameStyle::LONG : NameStyle::SHORT,
                       .path = input.OneOf(paths),
                       .newPath = input.OneOf(paths),
                       .storedName = input.OneOf(storedNames),
                       .length = Number(input),
                       .offset = Number(input),
                       .time = uint32_t{input.Word()} << 16};
    entry.bytes = input.Take(input.Word() % 4096).ToBytes();
    Append(record, EncodeUndoEntry(entry));
  }
  Append(record, input.Take());
  return record;
}

}  // namespace

std::vector<Bytes> Seeds() {
  const Bytes cured = Record(
      {{.kind = UndoKind::BEGIN, .path = CHESS},
       {.kind = UndoKind::BYTES, .path = CHESS, .length = 3000, .offset = 0, .bytes = Pattern(1200, 9)},
       {.kind = UndoKind::BYTES, .path = CHESS, .length = 3000, .offset = 1800, .bytes = Pattern(1200, 3)}});
  const Bytes renamed = Record({{.kind = UndoKind::BEGIN, .path = "\\GAMES\\CHESS.VIR"},
                                {.kind = UndoKind::MOVED,
                                 .path = "\\GAMES\\CHESS.VIR",
                                 .newPath = CHESS,
                                 .storedName = "CHESS   VIR"}});
  const Bytes deleted =
      Record({{.kind = UndoKind::BEGIN, .path = "\\OLD.COM"},
              {.kind = UndoKind::BYTES, .path = "\\OLD.COM", .length = 5, .bytes = Bytes(5, 7)},
              {.kind = UndoKind::REMOVED, .path = "\\OLD.COM", .storedName = "OLD     COM"}});
  const Bytes sectors = Record({{.kind = UndoKind::BEGIN, .path = GAME},
                                {.kind = UndoKind::SECTORS, .offset = 512, .bytes = Bytes(512, 0xF6)},
                                {.kind = UndoKind::BYTES, .path = GAME, .length = 100, .bytes = Bytes(10)},
                                {.kind = UndoKind::SECTORS_KEPT}});
  // Entries to seal: a cure's write of CHESS.EXE between its beginning and its rename.
  const Bytes begin = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes write = {2, 0, 2, 0, 0, 0xB8, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0};
  const Bytes rename = {3, 0, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes fields = Joined({Bytes{3}, begin, write, Bytes(100, 0x55), rename});
  std::vector<Bytes> seeds;
  for (const uint8_t drive : {0, 1}) {
    seeds.push_back(Joined({Bytes{drive, 0}, fields}));
    for (const Bytes* record : {&cured, &renamed, &deleted, &sectors})
      seeds.push_back(Joined({Bytes{drive, 1}, *record}));
  }
  return seeds;
}

void TryInput(ByteView bytes) {
  Input input(bytes);
  const char letter = input.Flag() ? 'A' : 'C';
  const Bytes record = input.Flag() ? input.Take().ToBytes() : RecordOf(input);
  UndoMachine& machine = TheUndoMachine();

  if (letter == 'A') {
    WriteHostFile(machine.diskette, machine.disketteAsMade);
  } else {
    for (const fs::path& entry : fs::directory_iterator(machine.Folder() / "c")) fs::remove_all(entry);
    machine.Fill('C');
  }
  const std::unique_ptr<Dos> before = machine.TheMachine().NewDos(NameStyle::SHORT);
  const std::vector<std::optional<std::string>> asMade = FilesOf(*before, letter);
  fs::create_directories(machine.Folder() / "undo");
  const fs::path path = machine.Folder() / "undo" / machine.RecordName(letter);
  WriteHostFile(path, record);

  // Its first look at the drive puts back what it can.
  const std::unique_ptr<Dos> next = machine.TheMachine().NewDos(NameStyle::SHORT);
  next->Status(std::string(1, letter) + ":" + GAME);
  if (!DecodeUndoEntries(record)) {
    Require(fs::exists(path), "a damaged record is kept");
    Require(FilesOf(*next, letter) == asMade, "a damaged record changes nothing");
  }
  if (letter == 'A')
    Require(fs::file_size(machine.diskette) == machine.disketteAsMade.size(), "an image keeps its size");
  // Its entries only: the machine keeps the folder open.
  for (const fs::path& entry : fs::directory_iterator(machine.Folder() / "undo")) fs::remove_all(entry);
}

}  // namespace kavalon::fuzz
