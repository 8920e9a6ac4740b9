/*
 * Loads the virus data file's tables in three groups, for file, boot and memory viruses, and
 * checks the references between them before they are used. Each group first compares its section
 * markers, as far as the kind of load asks for it, and then reads its tables. Failures are
 * recorded in the VirusDataFile instead of being returned, so the tables come back in any case and
 * the caller must ask the file whether they may be used.
 */
#include "engine/data/table_readers.h"

namespace kavalon {
namespace {

// BY_PURPOSE compares the markers of all sections that have one, RESIDENT those of the three named
// below, and any other load none.
bool ComparesMarker(VirusDataLoad load, Section section) {
  if (load != VirusDataLoad::RESIDENT) return load == VirusDataLoad::BY_PURPOSE;
  return section == SECTION_SIGNATURE_ENTRIES || section == SECTION_VIRUS_NUMBER_LIST ||
         section == SECTION_MACRO_VIRUSES;
}

void CheckMarkers(VirusDataFile& file, const VirusDataHeader& header, VirusDataLoad load, Section first,
                  Section last) {
  // Both ends are included, and the range follows the order of the Section enum, so moving a
  // section there can take it out of its group's check.
  for (int k = first; k <= last; ++k) {
    const auto section = static_cast<Section>(k);
    const std::optional<SectionMarker> marker = MarkerBefore(section);
    if (marker && ComparesMarker(load, section)) file.CheckMarker(header.sections[section], *marker);
  }
}

// Reads the records only for the checks that come with reading; the values are dropped, and a
// failure stays in the file. The loop ends at the first one.
template <typename Record>
void CheckRecords(VirusDataFile& file, SectionDescriptor section, size_t count) {
  for (size_t i = 0; i < count && file.Ok(); ++i) file.ReadRecord<Record>(section, i);
}

SignatureList ReadSignatureList(VirusDataFile& file, const VirusDataHeader& header, Section index,
                                Section list) {
  SignatureList result;
  result.firstByteIndex = file.ReadTable<FirstByteBucket>(header.sections[index], FIRST_BYTE_VALUES);
  // The header holds no count for this list, so the section's length gives it: 7 bytes make 3
  // rows, and the odd byte is left out.
  result.signatures =
      file.ReadTable<uint16_t>(header.sections[list], header.sections[list].length / sizeof(uint16_t));
  for (const FirstByteBucket& bucket : result.firstByteIndex) {
    // A bucket with start 10 and count 3 checks rows 10, 11 and 12: they must exist in the list
    // and name a signature below signatureCount. A count of 0 checks nothing, whatever the start.
    // Rows outside the buckets are not checked, so the list is to be entered through its index.
    for (size_t row = bucket.start; row < size_t{bucket.start} + bucket.count && file.Ok(); ++row) {
      file.Require(row < result.signatures.size() && result.signatures[row] < header.signatureCount);
    }
  }
  return result;
}

std::vector<MacroVirusSummary> ReadMacroVirusSummaries(VirusDataFile& file, const VirusDataHeader& header) {
  std::vector<MacroVirusSummary> summaries;
  for (size_t i = 0; i < header.macroVirusCount && file.Ok(); ++i) {
    const auto record = file.ReadRecord<MacroVirusRecord>(header.sections[SECTION_MACRO_VIRUSES], i);
    // Read for its checks only. The names' row does not tell how many it holds, so the list is
    // sized by the count from the virus's own record.
    file.ReadRecord(header.sections[SECTION_MACRO_VIRUS_NAMES], i,
                    MacroVirusNames{std::vector<std::string>(record.nameCount)});
    summaries.push_back({record.nameCount, ByteView(record.text).Array<MacroVirusSummary::TEXT_SIZE>(0)});
  }
  return summaries;
}

GenericSectorImage ReadSectorImage(VirusDataFile& file, SectionDescriptor section) {
  const Bytes bytes = file.ReadSection(section);
  // A longer section is accepted, and just its first SECTOR_SIZE bytes are kept.
  file.Require(bytes.size() >= SECTOR_SIZE);
  return ByteView(bytes).Array<SECTOR_SIZE>(0);
}

}  // namespace

FileVirusTables ReadFileVirusTables(VirusDataFile& file, const VirusDataHeader& header, VirusDataLoad load) {
  const auto& at = header.sections;
  // The range spans the macro sections too, as their tables are read here with those of the file
  // viruses.
  CheckMarkers(file, header, load, SECTION_SIGNATURE_ENTRIES, SECTION_SUSPICIOUS_MACROS);
  FileVirusTables tables = {
      .signatureEntries =
          file.ReadTable<SignatureEntry>(at[SECTION_SIGNATURE_ENTRIES], header.signatureCount),
      .comSignatures =
          ReadSignatureList(file, header, SECTION_COM_FIRST_BYTE_INDEX, SECTION_COM_SIGNATURE_LIST),
      .exeSignatures =
          ReadSignatureList(file, header, SECTION_EXE_FIRST_BYTE_INDEX, SECTION_EXE_SIGNATURE_LIST),
      .fileSearchLinks =
          file.ReadTable<FileSearchLink>(at[SECTION_FILE_SEARCH_LINKS], header.fileSearchLinkCount),
      .curableViruses = file.ReadTable<uint16_t>(at[SECTION_CURABLE_VIRUS_LIST], header.curableVirusCount),
      .namedViruses = file.ReadTable<uint16_t>(at[SECTION_VIRUS_NUMBER_LIST], header.virusNameCount),
      .macroSummaries = ReadMacroVirusSummaries(file, header),
      .macroKeys = file.ReadTable<MacroKeyRecord>(at[SECTION_MACRO_KEYS], header.macroVirusCount),
      .suspiciousMacros =
          file.ReadTable<SuspiciousMacroName>(at[SECTION_SUSPICIOUS_MACROS], header.suspiciousMacroCount),
  };

  // These records are not kept in the tables. They are gone through now so that a bad one fails
  // the load and not a later scan.
  CheckRecords<SignatureRecord>(file, at[SECTION_SIGNATURE_RECORDS], header.signatureCount);
  CheckRecords<VirusNameRecord>(file, at[SECTION_VIRUS_NAMES], header.virusNameCount);
  for (const FileSearchLink& link : tables.fileSearchLinks) {
    // The header has no count of these records to hold recordIndex against, so the record that a
    // link names is read itself.
    file.ReadRecord<FileSearchRecord>(at[SECTION_FILE_SEARCH_RECORDS], link.recordIndex);
  }
  // A cure record that is not sound costs only its own cure.
  file.Require(header.curableVirusCount * CureRecord::SIZE <= at[SECTION_CURE_RECORDS].length);
  return tables;
}

BootVirusTables ReadBootVirusTables(VirusDataFile& file, const VirusDataHeader& header, VirusDataLoad load) {
  const auto& at = header.sections;
  CheckMarkers(file, header, load, SECTION_MASTER_BOOT_RECORD, SECTION_BOOT_CURES);
  BootVirusTables tables = {
      .masterBootRecord = ReadSectorImage(file, at[SECTION_MASTER_BOOT_RECORD]),
      .bootSector = ReadSectorImage(file, at[SECTION_BOOT_SECTOR]),
      .novellBootSector = ReadSectorImage(file, at[SECTION_NOVELL_BOOT_SECTOR]),
      .signatures =
          file.ReadTable<BootSignatureRecord>(at[SECTION_BOOT_SIGNATURES], header.bootSignatureCount),
      .cures = file.ReadTable<BootCureRecord>(at[SECTION_BOOT_CURES], header.bootCureCount),
  };
  // With 5 signatures the indexes 0 to 4 pass. Without any signature, a single cure fails the
  // load.
  for (const BootCureRecord& cure : tables.cures) file.Require(cure.recordIndex < tables.signatures.size());
  return tables;
}

MemoryVirusTables ReadMemoryVirusTables(VirusDataFile& file, const VirusDataHeader& header,
                                        VirusDataLoad load) {
  CheckMarkers(file, header, load, SECTION_MEMORY_VIRUSES, SECTION_MEMORY_PATTERNS);
  // The start-up of the DOS scanner and of setup tells a failed read of these two as a failed open.
  const Bytes viruses = file.ReadSection(header.sections[SECTION_MEMORY_VIRUSES], VIRUS_DATA_OPEN_FAILED);
  const Bytes patterns = file.ReadSection(header.sections[SECTION_MEMORY_PATTERNS], VIRUS_DATA_OPEN_FAILED);
  // Parsing waits until both sections have been read. The counts come from the header, not from
  // the sections' lengths.
  return {.viruses = file.ParseTable<MemoryVirusRecord>(viruses, header.memoryVirusCount),
          .patterns = file.ParseTable<MemoryPatternRecord>(patterns, header.memoryPatternCount)};
}

}  // namespace kavalon
