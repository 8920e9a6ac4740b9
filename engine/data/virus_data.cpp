/*
 * Loads the groups of tables that a host asks for and hands out single records by index. A load
 * first reads the header and checks the file against its checksum, then opens the file again for
 * each group. The header kept in state_ gives later reads the place of each section, so it must
 * come first. A record comes from a section held in memory if there is one, and otherwise from a
 * file opened for that one read.
 */
#include "engine/data/virus_data.h"

#include <algorithm>
#include <utility>

#include "base/dos_path.h"
#include "engine/data/table_readers.h"
#include "engine/data/virus_data_file.h"

namespace kavalon {
namespace {

constexpr Section ALLOCATED_FILE_SECTIONS[] = {SECTION_SIGNATURE_ENTRIES,  SECTION_COM_SIGNATURE_LIST,
                                               SECTION_EXE_SIGNATURE_LIST, SECTION_FILE_SEARCH_LINKS,
                                               SECTION_CURABLE_VIRUS_LIST, SECTION_VIRUS_NUMBER_LIST,
                                               SECTION_MACRO_KEYS,         SECTION_SUSPICIOUS_MACROS};
constexpr uint32_t MACRO_SUMMARY_SIZE = 8;

// The sections that are read a record at a time.
constexpr Section RECORD_SECTIONS[] = {SECTION_SIGNATURE_RECORDS, SECTION_FILE_SEARCH_RECORDS,
                                       SECTION_CURE_RECORDS,      SECTION_VIRUS_NAMES,
                                       SECTION_MACRO_VIRUSES,     SECTION_MACRO_VIRUS_NAMES};

}  // namespace

VirusData::VirusData(const HostProfile& profile, FileOperations& files, MemoryOperations& memory,
                     std::string_view programPath)
    : profile_(profile),
      files_(files),
      memory_(memory),
      state_{.virusDataPath = std::string(DirectoryOf(programPath)).append(VIRUS_DATA_FILE_NAME)} {}

std::optional<std::string_view> VirusData::LoadVirusData() {
  const VirusDataCode code = LoadForHost();
  if (code == VIRUS_DATA_OK) return std::nullopt;
  // A load can fail with some groups already in, for example when the boot tables fail after the
  // file tables. The memory group needs no call here, since LoadGroup empties it itself.
  FreeVirusTables();
  return TextOf(code);
}

std::string_view VirusData::TextOf(VirusDataCode code) const {
  const LoaderTexts& texts = profile_.loaderTexts;
  switch (code) {
    case VIRUS_DATA_OK: break;
    case VIRUS_DATA_NO_MEMORY: return texts.noMemory;
    case VIRUS_DATA_OPEN_FAILED: return texts.openFailed;
    case VIRUS_DATA_READ_FAILED: return texts.readFailed;
    case VIRUS_DATA_INTEGRITY_FAILED: return texts.integrityFailed;
    case VIRUS_DATA_MARKER_MISMATCH: return texts.markerMismatch;
  }
  return {};
}

VirusDataCode VirusData::LoadForHost() {
  if (const VirusDataCode code = ReadHeader()) return code;
  if (profile_.virusDataLoad == VirusDataLoad::BY_PURPOSE) {
    if (control.memoryOnlyLoad) return control.memoryScanEnabled ? LoadMemoryVirusTables() : VIRUS_DATA_OK;
    // Short of memory the scan run loads the tables, once the menus have given theirs back.
    return memory_.HostFreeFarMemory() > EstimateFileTablesMemory() ? LoadFileVirusTables() : VIRUS_DATA_OK;
  }

  if (const VirusDataCode code = LoadFileVirusTables()) return code;
  if (profile_.virusDataLoad == VirusDataLoad::FILE_TABLES) {
    // Without the memory for them, or when they are too many to be held, the records are read from the file.
    if (state_.virusDataHeader.sections[SECTION_SIGNATURE_RECORDS].length > MAX_SECTION_LENGTH) {
      // HoldRecords would report a read failure for a section this long, and so fail a load that
      // can do without it.
      return VIRUS_DATA_OK;
    }
    const VirusDataCode code = HoldRecords(SECTION_SIGNATURE_RECORDS);
    return code == VIRUS_DATA_NO_MEMORY ? VIRUS_DATA_OK : code;
  }
  // Here there is no falling back to the file: lack of memory for one section fails the load.
  for (const Section section : RECORD_SECTIONS) {
    if (const VirusDataCode code = HoldRecords(section)) return code;
  }
  return LoadBootVirusTables();
}

// The expected checksum stands in the header itself, so the header is parsed before it is proved,
// and kept only if every step passed. After a failure headerPending stays set and the next load
// tries again.
VirusDataCode VirusData::ReadHeader() {
  if (!control.headerPending) return VIRUS_DATA_OK;
  VirusDataFile file(files_, memory_, state_.virusDataPath);
  std::array<uint8_t, VirusDataHeader::SIZE> bytes{};
  file.Read(0, bytes);
  const VirusDataHeader header = VirusDataHeader::Parse(bytes);
  file.VerifyVirusDataChecksum(header.checksum);
  if (file.Ok()) {
    state_.virusDataHeader = header;
    control.headerPending = false;
  }
  return file.Code();
}

template <typename Tables>
VirusDataCode VirusData::LoadGroup(Tables& tables,
                                   Tables (*read)(VirusDataFile&, const VirusDataHeader&, VirusDataLoad)) {
  if (const VirusDataCode code = ReadHeader()) return code;
  VirusDataFile file(files_, memory_, state_.virusDataPath);
  if (!file.Ok()) return VIRUS_DATA_READ_FAILED;
  tables = read(file, state_.virusDataHeader, profile_.virusDataLoad);
  // The reader may return tables filled up to the step that failed. Dropping them keeps a failed
  // group empty.
  if (!file.Ok()) tables = {};
  return file.Code();
}

// No flag marks this group as loaded, so each successful call reads it again and replaces changes
// made through MemoryTables().
VirusDataCode VirusData::LoadMemoryVirusTables() { return LoadGroup(memoryTables_, ReadMemoryVirusTables); }

VirusDataCode VirusData::LoadFileVirusTables() {
  if (state_.virusTablesInMemory) return VIRUS_DATA_OK;
  // Freed before the load, so that the two groups never need room together. The boot tables are
  // gone even if this load then fails.
  if (profile_.virusDataLoad == VirusDataLoad::BY_PURPOSE) FreeBootVirusTables();
  const VirusDataCode code = LoadGroup(fileTables_, ReadFileVirusTables);
  state_.virusTablesInMemory = code == VIRUS_DATA_OK;
  return code;
}

VirusDataCode VirusData::LoadBootVirusTables() {
  if (state_.bootTablesInMemory) return VIRUS_DATA_OK;
  if (profile_.virusDataLoad == VirusDataLoad::BY_PURPOSE) FreeFileVirusTables();
  const VirusDataCode code = LoadGroup(bootTables_, ReadBootVirusTables);
  state_.bootTablesInMemory = code == VIRUS_DATA_OK;
  return code;
}

VirusDataCode VirusData::HoldRecords(Section section) {
  VirusDataFile file(files_, memory_, state_.virusDataPath);
  Bytes records = file.ReadSection(state_.virusDataHeader.sections[section]);
  // An empty section is held too: it counts as present and yields no record. On a failure the slot
  // keeps what it had.
  if (file.Ok()) heldRecords_[section] = std::move(records);
  // Taken from the slot itself, so that holding another section does not disturb the flag.
  state_.signatureRecordsInMemory = heldRecords_[SECTION_SIGNATURE_RECORDS].has_value();
  return file.Code();
}

void VirusData::FreeMemoryVirusTables() { memoryTables_ = {}; }

void VirusData::FreeFileVirusTables() {
  fileTables_ = {};
  heldRecords_ = {};
  state_.virusTablesInMemory = state_.signatureRecordsInMemory = false;
}

void VirusData::FreeBootVirusTables() {
  bootTables_ = {};
  state_.bootTablesInMemory = false;
}

void VirusData::FreeVirusTables() {
  FreeFileVirusTables();
  FreeBootVirusTables();
}

// Works from the header alone. Besides the listed sections it counts 8 bytes for each macro virus,
// 24 for three, and room for one macro record with its names.
uint32_t VirusData::EstimateFileTablesMemory() const {
  uint32_t bytes = MACRO_SUMMARY_SIZE * state_.virusDataHeader.macroVirusCount + MacroVirusRecord::SIZE +
                   MacroVirusNames::SIZE;
  for (const Section section : ALLOCATED_FILE_SECTIONS) {
    // A longer section is never allocated: the load refuses it.
    bytes += std::min(state_.virusDataHeader.sections[section].length, MAX_SECTION_LENGTH);
  }
  return bytes;
}

template <typename Record>
std::optional<Record> VirusData::ReadRecord(Section section, size_t index, Record start) {
  if (const std::optional<Bytes>& held = heldRecords_[section]) {
    // A row cut off by the end of the section is too short and is refused. With 16-byte records
    // and 40 bytes held, index 1 takes bytes 16 to 31, while index 2 finds only 8.
    const ByteView row = ByteView(*held).Sub(index * Record::SIZE, Record::SIZE);
    if (row.size() < Record::SIZE) return std::nullopt;
    return ParseRecord(row, std::move(start));
  }
  VirusDataFile file(files_, memory_, state_.virusDataPath);
  Record record = file.ReadRecord(state_.virusDataHeader.sections[section], index, std::move(start));
  if (!file.Ok()) return std::nullopt;
  return record;
}

std::optional<SignatureRecord> VirusData::ReadSignatureRecord(size_t index) {
  return ReadRecord<SignatureRecord>(SECTION_SIGNATURE_RECORDS, index);
}

std::optional<FileSearchRecord> VirusData::ReadFileSearchRecord(size_t index) {
  return ReadRecord<FileSearchRecord>(SECTION_FILE_SEARCH_RECORDS, index);
}

std::optional<VirusNameRecord> VirusData::ReadVirusNameRecord(size_t index) {
  return ReadRecord<VirusNameRecord>(SECTION_VIRUS_NAMES, index);
}

std::optional<CureRecord> VirusData::ReadCureRecord(size_t index) {
  return ReadRecord<CureRecord>(SECTION_CURE_RECORDS, index);
}

std::optional<MacroVirus> VirusData::ReadMacroVirusRecord(size_t index) {
  std::optional<MacroVirusRecord> record = ReadRecord<MacroVirusRecord>(SECTION_MACRO_VIRUSES, index);
  if (!record) return std::nullopt;
  // The first record's nameCount sizes the list of names, so the two reads cannot change places.
  // Both sections use the same index.
  std::optional<MacroVirusNames> macros = ReadRecord(
      SECTION_MACRO_VIRUS_NAMES, index, MacroVirusNames{std::vector<std::string>(record->nameCount)});
  if (!macros) return std::nullopt;
  return MacroVirus{std::move(*record), std::move(*macros)};
}

std::string VirusData::GetVirusName(uint16_t virusNumber) {
  for (size_t i = 0; i < fileTables_.namedViruses.size(); ++i) {
    if (fileTables_.namedViruses[i] != virusNumber) continue;
    // A record that cannot be read does not end the search. In the list 7, 12, 7 the number 7
    // tries record 0, then record 2, and only then gets the unknown name.
    if (const std::optional<VirusNameRecord> record = ReadVirusNameRecord(i)) return record->name;
  }
  return std::string(profile_.unknownVirusName);
}

// The first match counts: in 5, 9, 9 the number 9 gives 1. While the file tables are not loaded
// the list is empty, which looks the same as having no vaccine.
std::optional<size_t> VirusData::FindCurableVirus(uint16_t virusNumber) const {
  const CurableVirusList& list = fileTables_.curableViruses;
  const auto found = std::find(list.begin(), list.end(), virusNumber);
  if (found == list.end()) return std::nullopt;
  return found - list.begin();
}

}  // namespace kavalon
