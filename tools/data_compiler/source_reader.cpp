/*
 * Reads the text of a virus source into VirusDefinitions. ReadVirusSource splits it into blocks,
 * finds each block's reader in BLOCK_KINDS and lets it take its settings, after which leftover
 * settings are rejected. Some blocks describe a part of the virus before them, and their readers
 * add to the last element of its table; the check of partOf guarantees that this element exists
 * and is the right one. Errors are gathered while reading goes on, and records with substitute
 * values are still added, so the definitions are fit for use only if no errors come back.
 */
#include "tools/data_compiler/source_reader.h"

#include <algorithm>

#include "engine/data/layout.h"
#include "engine/data/record_layouts.h"
#include "engine/state.h"
#include "tools/data_compiler/source_block.h"

namespace kavalon {
namespace {

// The tail always compares at least one byte.
constexpr size_t MIN_SIGNATURE = PRE_CHECK_SIZE + 1;
// The first PRE_CHECK_SIZE bytes go into the signature's entry and the rest into the tail of its
// record.
constexpr size_t MAX_SIGNATURE = PRE_CHECK_SIZE + MAX_SIGNATURE_TAIL;
// The number for the first choice of "Search"; the others count up from it.
constexpr uint16_t FIRST_SEARCH_KIND = 2;

// The loader reads such a table whole, which limits its length.
template <typename Record>
void RequireRoom(SourceBlock& block, size_t count) {
  // The count is that of the records already there, and the 1 stands for the one about to be
  // added. With 9 records of 8 bytes, 80 bytes are compared with the limit. A full table is only
  // reported; the record is added all the same.
  if ((count + 1) * RowSize<Record>() > MAX_SECTION_LENGTH) block.Error("the table of these is full");
}

template <typename Record>
void AddToTable(SourceBlock& block, std::vector<Record>& table, Record record) {
  RequireRoom<Record>(block, table.size());
  table.push_back(std::move(record));
}

void ReadVirus(SourceBlock& block, VirusDefinitions& all) {
  RequireRoom<VirusNumberList::value_type>(block, all.fileViruses.size());
  FileVirusDefinition virus = {.number = block.RequiredWord("Number"),
                               .name = block.RequiredName(NAME_FIELD_SIZE)};
  // The definitions are shared by all sources of a run, so this also finds a number used in an
  // earlier file.
  for (const FileVirusDefinition& other : all.fileViruses) {
    if (other.number == virus.number) block.Error("this number belongs to " + other.name);
  }
  // Added even after an error, because the signatures and cure that follow go to the last virus in
  // the list.
  all.fileViruses.push_back(std::move(virus));
}

// An offset that is not given stays empty instead of becoming 0, since the writer lists a
// signature for COM or EXE files according to which offsets are present.
SignatureDefinition ReadPlacedBytes(SourceBlock& block, size_t least, size_t most) {
  SignatureDefinition signature = {.comOffset = block.OptionalNumber<int16_t>("COM offset"),
                                   .exeOffset = block.OptionalNumber<int16_t>("EXE offset"),
                                   .bytes = block.RequiredBytes("Bytes", least, most)};
  if (!signature.comOffset && !signature.exeOffset)
    block.Error("\"COM offset\" or \"EXE offset\" is missing");
  return signature;
}

// The last byte of a signature's record is also the flag that asks for the secondary signatures.
void RequireFreeFlagByte(SourceBlock& block, const FileVirusDefinition& virus) {
  // A full signature uses every byte of the tail, including the one that the flag would overwrite.
  const auto isFull = [](const SignatureDefinition& signature) {
    return signature.bytes.size() == MAX_SIGNATURE;
  };
  if (!virus.secondarySignatures.empty() &&
      std::any_of(virus.signatures.begin(), virus.signatures.end(), isFull)) {
    block.Error("a virus with secondary signatures has at most 16 bytes in each signature");
  }
}

void ReadSignature(SourceBlock& block, VirusDefinitions& all) {
  // The signatures of all viruses share one table in the file, so they are counted together and
  // not for this virus alone.
  size_t count = 0;
  for (const FileVirusDefinition& virus : all.fileViruses) count += virus.signatures.size();
  RequireRoom<SignatureEntry>(block, count);

  SignatureDefinition signature = ReadPlacedBytes(block, MIN_SIGNATURE, MAX_SIGNATURE);
  // Exactly one byte comes back even if the setting is missing or wrong, so front() has something
  // to return.
  signature.entryByte = block.RequiredBytes("Entry byte", 1, 1).front();
  all.fileViruses.back().signatures.push_back(std::move(signature));
  // Checked here and in ReadSecondarySignature, because the two kinds of block may come in either
  // order.
  RequireFreeFlagByte(block, all.fileViruses.back());
}

void ReadSecondarySignature(SourceBlock& block, VirusDefinitions& all) {
  size_t count = 0;
  for (const FileVirusDefinition& virus : all.fileViruses) count += virus.secondarySignatures.size();
  RequireRoom<FileSearchLink>(block, count);

  // A secondary signature has no entry with pre-check bytes. All its bytes go into the tail, so
  // one byte is enough and the tail's size is the limit.
  all.fileViruses.back().secondarySignatures.push_back(ReadPlacedBytes(block, 1, MAX_SIGNATURE_TAIL));
  RequireFreeFlagByte(block, all.fileViruses.back());
}

void ReadCure(SourceBlock& block, VirusDefinitions& all) {
  std::optional<CureRecord>& cure = all.fileViruses.back().cure;
  // Noted as an error, after which the second cure replaces the first.
  if (cure) block.Error("this virus has a cure already");
  const std::optional<IniLine> origin = block.Take("Seek origin");
  // No setting of a cure is required, and a missing one counts as 0. The positions of the "Seek
  // origin" choices are cast directly, so their order must stay that of the SeekOrigin values. The
  // read and write counts may not exceed the scan buffer.
  cure = CureRecord{.exeRoutineId = block.Word("EXE routine"),
                    .exeDescriptor = {.csDistance = block.Word("CS distance"),
                                      .ipDistance = block.Word("IP distance"),
                                      .ssDistance = block.Word("SS distance"),
                                      .spDistance = block.Word("SP distance"),
                                      .virusLength = block.Word("EXE virus length"),
                                      .extraRoutineId = block.Word("Extra routine")},
                    .comRoutineId = block.Word("COM routine"),
                    .comDescriptor = {.preRoutineId = block.Word("Pre routine"),
                                      .seekOffset = block.OptionalNumber<int32_t>("Seek offset").value_or(0),
                                      .readCount = block.Word("Read count", SCAN_BUFFER_SIZE),
                                      .seekOrigin = static_cast<SeekOrigin>(
                                          origin ? block.ChoiceIn(*origin, {"start", "current", "end"}) : 0),
                                      .writeCount = block.Word("Write count", SCAN_BUFFER_SIZE),
                                      .virusLength = block.Word("COM virus length"),
                                      .postRoutineId = block.Word("Post routine")}};
}

void ReadMacroVirus(SourceBlock& block, VirusDefinitions& all) {
  RequireRoom<MacroKeyRecord>(block, all.macroViruses.size());
  MacroVirusDefinition virus;
  virus.record.name = block.RequiredName(NAME_FIELD_SIZE);
  virus.record.nameMode = block.RequiredChoice("Names from", {"table", "text"}) == 0 ? MACRO_NAME_FROM_TABLE
                                                                                     : MACRO_NAME_FROM_TEXT;
  // The length is fixed, and after an error RequiredBytes still returns that many bytes.
  ByteSpan(virus.record.text).Put(0, block.RequiredBytes("Text", MACRO_TEXT_SIZE, MACRO_TEXT_SIZE));
  virus.key.textLength = block.RequiredWord("Text length");
  // Each name has a "Macro" line of its own. The record's nameCount is left alone here, since the
  // writer sets it from this list.
  for (const IniLine& line : block.TakeAll(MAX_MACRO_NAMES, "Macro")) {
    virus.macros.names.push_back(block.NameIn(line, NAME_FIELD_SIZE));
  }
  all.macroViruses.push_back(std::move(virus));
}

void ReadSuspiciousMacro(SourceBlock& block, VirusDefinitions& all) {
  AddToTable(block, all.suspiciousMacros, {block.RequiredName(SuspiciousMacroName::SIZE)});
}

void ReadSectorImage(SourceBlock& block, VirusDefinitions& all) {
  // The order must match that of the choices below, whose position picks the image.
  const std::array images = {&all.boot.masterBootRecord, &all.boot.bootSector, &all.boot.novellBootSector};
  // A view of the image inside the definitions, so the bytes land there directly. Another block of
  // the same kind writes over the same image.
  const ByteSpan image =
      *images[block.RequiredChoice("Kind", {"master boot record", "boot sector", "Novell boot sector"})];
  size_t at = 0;
  // Both keys are taken in one call to keep their order, as an "At" applies to the "Bytes" lines
  // after it. After "At = 10h", a line of 3 bytes fills 16 to 18 and the next line starts at 19.
  // Without an "At" the bytes start at 0.
  for (const IniLine& line : block.TakeAll(SIZE_MAX, "Bytes", "At")) {
    if (SourceBlock::HasKey(line, "At")) {
      at = block.NumberIn(line, line.value, 0, SECTOR_SIZE - 1);
      continue;
    }
    const Bytes bytes = block.BytesIn(line, 1, SECTOR_SIZE);
    if (!image.Has(at, bytes.size())) block.Error(line, "these bytes pass the end of the sector");
    image.Put(at, bytes);
    at += bytes.size();
  }
}

void ReadBootVirus(SourceBlock& block, VirusDefinitions& all) {
  AddToTable(block, all.boot.signatures,
             {block.RequiredBytes("Pattern", 1, MAX_BOOT_PATTERN), block.RequiredName(NAME_FIELD_SIZE)});
}

BootSectorLocator ReadLocator(SourceBlock& block, std::string_view key) {
  const std::optional<IniLine> line = block.Take(key);
  if (!line) return {};
  // At least three words come back even after an error, so the first three can be indexed. The
  // list "1, 2, 3" is complete, and NO_BOOT_LOCATOR takes the fourth place.
  const std::vector<uint16_t> words = block.WordsIn(*line, 3, 4);
  return {words[0], words[1], words[2], words.size() > 3 ? words[3] : NO_BOOT_LOCATOR};
}

// The cure refers to its virus by position: after the third boot virus recordIndex is 2. The table
// cannot be empty here, because a boot virus block must have come first. Several cures may follow
// the same one.
void ReadBootCure(SourceBlock& block, VirusDefinitions& all) {
  AddToTable(block, all.boot.cures,
             {.recordIndex = static_cast<uint16_t>(all.boot.signatures.size() - 1),
              .bootCureId = block.OptionalNumber<uint16_t>("Routine").value_or(GENERIC_BOOT_CURE),
              .diskette = ReadLocator(block, "Diskette"),
              .hardDisk = ReadLocator(block, "Hard disk")});
}

void ReadMemoryVirus(SourceBlock& block, VirusDefinitions& all) {
  const std::optional<uint16_t> segment = block.OptionalNumber<uint16_t>("Segment");
  const std::optional<int16_t> paragraphs = block.OptionalNumber<int16_t>("Paragraphs");
  // Equal when both are given or both are missing, and either case is an error.
  if (segment.has_value() == paragraphs.has_value())
    block.Error("expected either \"Segment\" or \"Paragraphs\"");
  // The setting that is present decides the placement, and the field of the other one stays 0.
  MemoryVirusRecord record = {.name = block.RequiredName(NAME_FIELD_SIZE),
                              .placement = segment ? PLACEMENT_FIXED_SEGMENT : uint8_t{0},
                              .paragraphs = paragraphs.value_or(0),
                              .segment = segment.value_or(0),
                              .signature = block.RequiredBytes("Signature", 1, MAX_MEMORY_SIGNATURE),
                              .signatureOffset = block.RequiredWord("Offset"),
                              .kilobytes = block.Word("Kilobytes")};
  for (const IniLine& line : block.TakeAll(MAX_MEMORY_PATCHES, "Patch")) {
    const std::vector<uint16_t> words = block.WordsIn(line, 3, 3);
    record.patches.push_back({words[0], words[1], words[2]});
  }
  AddToTable(block, all.memory.viruses, std::move(record));
}

void ReadMemoryPattern(SourceBlock& block, VirusDefinitions& all) {
  MemoryPatternRecord record;
  record.name = block.RequiredName(NAME_FIELD_SIZE);
  // Adds the position of the choice: "segment 0" gives 2 and "every paragraph" gives 5. Reordering
  // the choices would change the numbers in the data file.
  record.searchKind =
      FIRST_SEARCH_KIND +
      block.RequiredChoice("Search", {"segment 0", "every block", "after the last block", "every paragraph"});
  record.paragraphs = block.Word("Paragraphs");
  record.signatureOffset = block.RequiredWord("Offset");
  ByteSpan(record.signature)
      .Put(0, block.RequiredBytes("Signature", MEMORY_PATTERN_SIZE, MEMORY_PATTERN_SIZE));
  for (const IniLine& line : block.TakeAll(MAX_PATCH_PAIRS, "Patch")) {
    const std::vector<uint16_t> words = block.WordsIn(line, 2, 2);
    record.patches.push_back({words[0], words[1]});
  }
  AddToTable(block, all.memory.patterns, std::move(record));
}

// Ties the heading of a block to the function that reads its settings.
struct BlockKind {
  std::string_view name;
  void (*read)(SourceBlock&, VirusDefinitions&);
  // Empty for a block that stands alone.
  std::string_view partOf;  // the kind of block that this one adds to
};

// A partOf is compared exactly with the name of another row, so the two must be spelt alike, case
// and blanks included. That row must itself stand alone, since a part never becomes the current
// block.
constexpr BlockKind BLOCK_KINDS[] = {
    {"Virus", ReadVirus},
    {"Signature", ReadSignature, "Virus"},
    {"Secondary signature", ReadSecondarySignature, "Virus"},
    {"Cure", ReadCure, "Virus"},
    {"Macro virus", ReadMacroVirus},
    {"Suspicious macro", ReadSuspiciousMacro},
    {"Sector image", ReadSectorImage},
    {"Boot virus", ReadBootVirus},
    {"Boot cure", ReadBootCure, "Boot virus"},
    {"Memory virus", ReadMemoryVirus},
    {"Memory pattern", ReadMemoryPattern},
};

// The blocks keep a reference to errors and a view of fileName, so both must outlive them.
std::vector<SourceBlock> SplitIntoBlocks(std::string_view fileName, std::string_view text,
                                         std::vector<std::string>& errors) {
  std::vector<SourceBlock> blocks;
  for (const IniLine& line : ParseIni(text, IniComments::WHOLE_LINE)) {
    if (line.kind == IniLine::Kind::SECTION) {
      blocks.emplace_back(fileName, line, errors);
    } else if (line.kind == IniLine::Kind::SETTING && !blocks.empty()) {
      blocks.back().Add(line);
    } else {
      // A block made just for this line, so that the error carries its number. Such errors come
      // before those of the readers, as the whole text is split first.
      SourceBlock(fileName, line, errors).Error("expected a [block], or a \"key = value\" inside one");
    }
  }
  return blocks;
}

}  // namespace

std::vector<std::string> ReadVirusSource(std::string_view fileName, std::string_view text,
                                         VirusDefinitions& definitions) {
  std::vector<std::string> errors;
  // The last standalone kind of block in this source. It starts empty for each file, so a part
  // cannot continue a virus from the file before.
  std::string_view current;
  for (SourceBlock& block : SplitIntoBlocks(fileName, text, errors)) {
    const auto* kind = std::find_if(std::begin(BLOCK_KINDS), std::end(BLOCK_KINDS),
                                    [&](const BlockKind& known) { return block.Is(known.name); });
    if (kind == std::end(BLOCK_KINDS)) {
      block.Error("unknown kind of block");
    } else if (!kind->partOf.empty() && kind->partOf != current) {
      // The block is skipped whole and its settings are not checked.
      block.Error("this block must follow its [" + std::string(kind->partOf) + "]");
    } else {
      // Parts leave this unchanged, so a [Virus] can be followed by a signature, a cure and
      // another signature. A [Sector image] in between would end the virus, and a [Signature]
      // after it would be an error.
      if (kind->partOf.empty()) current = kind->name;
      kind->read(block, definitions);
      block.RejectTheRest();
    }
  }
  return errors;
}

}  // namespace kavalon
