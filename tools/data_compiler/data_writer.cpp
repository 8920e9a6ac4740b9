/*
 * Turns the virus definitions into the bytes of a data file. Writer collects the records of each
 * section in a buffer of its own and counts them in the header as it goes. Assemble then joins the
 * buffers behind the header, notes where each section landed, and has SealVirusData compute the
 * checksum last. Several sections run in parallel, so that the same position in each belongs to
 * the same virus or signature; records must therefore be added to them together.
 */
#include "tools/data_compiler/data_writer.h"

#include <array>

#include "engine/data/layout.h"
#include "engine/data/record_layouts.h"

namespace kavalon {
namespace {

// What TYPE shows of the file: it stops at Ctrl+Z.
constexpr std::string_view BANNER = "Kavalon virus data file\r\n\x1A";

using SignatureBuckets = std::array<std::vector<uint16_t>, FIRST_BYTE_VALUES>;

// Leaves out the bytes before firstByte, which AddSignature stores in the signature's entry. If
// one offset is missing it takes the value of the other: with no COM offset and an EXE offset of
// 5, both fields are 5.
SignatureRecord RecordOf(uint16_t virusNumber, const SignatureDefinition& signature, size_t firstByte) {
  const ByteView tail = ByteView(signature.bytes).Sub(firstByte);
  // The position of a hit is measured by the COM offset in both kinds of file.
  const int16_t comOffset = signature.comOffset.value_or(signature.exeOffset.value_or(0));
  return {.virusNumber = virusNumber,
          .comOffset = comOffset,
          .exeOffset = signature.exeOffset.value_or(comOffset),
          .length = static_cast<uint8_t>(tail.size()),
          .tail = tail.Array<MAX_SIGNATURE_TAIL>(0)};
}

// Serves for a single file, because the buffers, buckets and counts keep growing.
class Writer {
 public:
  Bytes Write(const VirusDefinitions& definitions) {
    for (const FileVirusDefinition& virus : definitions.fileViruses) AddFileVirus(virus);
    // The indexes can be written only now, when AddSignature has filled the buckets for all
    // viruses.
    AddIndex(comBuckets_, SECTION_COM_FIRST_BYTE_INDEX, SECTION_COM_SIGNATURE_LIST);
    AddIndex(exeBuckets_, SECTION_EXE_FIRST_BYTE_INDEX, SECTION_EXE_SIGNATURE_LIST);
    for (const MacroVirusDefinition& virus : definitions.macroViruses) AddMacroVirus(virus);
    header_.suspiciousMacroCount = AddAll(SECTION_SUSPICIOUS_MACROS, definitions.suspiciousMacros);

    Append(sections_[SECTION_MASTER_BOOT_RECORD], definitions.boot.masterBootRecord);
    Append(sections_[SECTION_BOOT_SECTOR], definitions.boot.bootSector);
    Append(sections_[SECTION_NOVELL_BOOT_SECTOR], definitions.boot.novellBootSector);
    header_.bootSignatureCount = AddAll(SECTION_BOOT_SIGNATURES, definitions.boot.signatures);
    header_.bootCureCount = AddAll(SECTION_BOOT_CURES, definitions.boot.cures);
    header_.memoryVirusCount = AddAll(SECTION_MEMORY_VIRUSES, definitions.memory.viruses);
    header_.memoryPatternCount = AddAll(SECTION_MEMORY_PATTERNS, definitions.memory.patterns);
    return Assemble();
  }

 private:
  template <typename Record>
  void Add(Section section, const Record& record) {
    AppendRecord(sections_[section], record);
  }

  // The count is kept in 16 bits, so a table must not exceed 65535 records.
  template <typename Record>
  uint16_t AddAll(Section section, const std::vector<Record>& records) {
    for (const Record& record : records) Add(section, record);
    return static_cast<uint16_t>(records.size());
  }

  void AddFileVirus(const FileVirusDefinition& virus) {
    for (const SignatureDefinition& signature : virus.signatures) AddSignature(virus, signature);
    for (const SignatureDefinition& signature : virus.secondarySignatures) {
      // The count before it goes up is the position of the search record added next, so link 0
      // goes with record 0.
      Add(SECTION_FILE_SEARCH_LINKS, FileSearchLink{header_.fileSearchLinkCount++, virus.number});
      Add(SECTION_FILE_SEARCH_RECORDS, RecordOf(virus.number, signature, 0));
    }
    // The virus list and the cure records grow together, so a number's position in the list is
    // also that of its cure. Numbers and names below are paired in the same way, and a virus
    // without a name is in neither.
    if (virus.cure) {
      Add(SECTION_CURABLE_VIRUS_LIST, virus.number);
      Add(SECTION_CURE_RECORDS, *virus.cure);
      ++header_.curableVirusCount;
    }
    if (!virus.name.empty()) {
      Add(SECTION_VIRUS_NUMBER_LIST, virus.number);
      Add(SECTION_VIRUS_NAMES, VirusNameRecord{virus.name});
      ++header_.virusNameCount;
    }
  }

  void AddSignature(const FileVirusDefinition& virus, const SignatureDefinition& signature) {
    SignatureRecord record = RecordOf(virus.number, signature, PRE_CHECK_SIZE);
    // The last tail byte doubles as the flag for secondary signatures. This overwrites whatever
    // the signature had there, which is why the source reader refuses full-length signatures for
    // such a virus.
    if (!virus.secondarySignatures.empty()) record.tail.back() = 1;
    Add(SECTION_SIGNATURE_RECORDS, record);
    Add(SECTION_SIGNATURE_ENTRIES, SignatureEntry{record.comOffset, record.exeOffset,
                                                  ByteView(signature.bytes).Array<PRE_CHECK_SIZE>(0)});
    // The choice of buckets goes by the offsets in the source, not by those in the record, where
    // RecordOf has filled the gap. A signature with both offsets is listed in both. The count
    // still excludes this signature and so is its position.
    if (signature.comOffset) comBuckets_[signature.entryByte].push_back(header_.signatureCount);
    if (signature.exeOffset) exeBuckets_[signature.entryByte].push_back(header_.signatureCount);
    ++header_.signatureCount;
  }

  // Writes one entry for each bucket, even an empty one, so that a first byte's value is its
  // position in the index. Buckets of 2, 0 and 3 signatures give the start and count pairs 0,2
  // then 2,0 then 2,3.
  void AddIndex(const SignatureBuckets& buckets, Section index, Section list) {
    uint16_t start = 0;
    for (const std::vector<uint16_t>& signatures : buckets) {
      const uint16_t count = AddAll(list, signatures);
      Add(index, FirstByteBucket{start, count});
      start += count;
    }
  }

  void AddMacroVirus(const MacroVirusDefinition& virus) {
    MacroVirusRecord record = virus.record;
    record.nameCount = static_cast<uint16_t>(virus.macros.names.size());
    Add(SECTION_MACRO_VIRUSES, record);
    Add(SECTION_MACRO_KEYS, virus.key);
    Add(SECTION_MACRO_VIRUS_NAMES, virus.macros);
    ++header_.macroVirusCount;
  }

  Bytes Assemble() {
    Bytes file(VirusDataHeader::SIZE);
    ByteSpan(file).Put(0, AsBytes(BANNER));
    for (size_t k = 0; k < SECTION_COUNT; ++k) {
      if (const auto marker = MarkerBefore(static_cast<Section>(k))) Append(file, *marker);
      // Taken after the marker is appended, so the position is that of the section's own first
      // byte and the length leaves the marker out.
      header_.sections[k] = {static_cast<uint32_t>(file.size()), static_cast<uint32_t>(sections_[k].size())};
      Append(file, sections_[k]);
    }
    // The header must be stored before sealing, because SealVirusData reads it back from the file.
    header_.Store(file);
    SealVirusData(file);
    return file;
  }

  VirusDataHeader header_;
  std::array<Bytes, SECTION_COUNT> sections_;
  SignatureBuckets comBuckets_;
  SignatureBuckets exeBuckets_;
};

}  // namespace

Bytes WriteVirusData(const VirusDefinitions& definitions) { return Writer().Write(definitions); }

void SealVirusData(ByteSpan file) {
  VirusDataHeader header = VirusDataHeader::Parse(file);
  // Starting from an empty checksum lets a file that is already sealed be sealed again.
  header.checksum = {};
  for (size_t at = DataFileChecksum::FIRST_BYTE; at < file.size(); at += DataFileChecksum::BLOCK_SIZE) {
    header.checksum.AddBlock(file.Sub(at, DataFileChecksum::BLOCK_SIZE));
  }
  header.Store(file);
}

}  // namespace kavalon
