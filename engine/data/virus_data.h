// The loader of KAVALON.CTL: it proves the file undamaged, holds its tables and reads single records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/layout.h"
#include "engine/data/tables.h"
#include "engine/host.h"

namespace kavalon {

class VirusDataFile;

enum VirusDataCode : uint8_t {
  VIRUS_DATA_OK,
  VIRUS_DATA_NO_MEMORY,
  VIRUS_DATA_OPEN_FAILED,
  VIRUS_DATA_READ_FAILED,
  VIRUS_DATA_INTEGRITY_FAILED,
  VIRUS_DATA_MARKER_MISMATCH,  // only the monitor's text tells this from the one before
};

// What the DOS scanner and setup tell LoadVirusData. The other hosts leave it alone.
struct LoaderControl {
  bool headerPending = true;
  bool memoryOnlyLoad = true;  // cleared by the host after its memory scan
  bool memoryScanEnabled = true;
};

// What is known of the data file, and which of its groups are in memory.
struct VirusDataState {
  std::string virusDataPath;
  VirusDataHeader virusDataHeader;
  bool virusTablesInMemory = false;  // the file-virus group
  bool bootTablesInMemory = false;
  bool signatureRecordsInMemory = false;  // never under VirusDataLoad::BY_PURPOSE
};

struct MacroVirus {
  MacroVirusRecord record;
  MacroVirusNames macros;
};

// The data file is open only during a call. A group that is not loaded is empty, also after a failed load.
class VirusData {
 public:
  // The data file lies beside the program; a directory that ends in a backslash will do for its path.
  VirusData(const HostProfile& profile, FileOperations& files, MemoryOperations& memory,
            std::string_view programPath);

  LoaderControl control;

  // Checks the file and loads what HostProfile::virusDataLoad says. The text of the failure, or none.
  std::optional<std::string_view> LoadVirusData();
  // In the host's wording.
  std::string_view TextOf(VirusDataCode code) const;

  // Under VirusDataLoad::BY_PURPOSE the file group and the boot group each free the other.
  VirusDataCode LoadMemoryVirusTables();
  VirusDataCode LoadFileVirusTables();
  VirusDataCode LoadBootVirusTables();
  void FreeMemoryVirusTables();
  void FreeFileVirusTables();
  void FreeBootVirusTables();
  // The file group and the boot group.
  void FreeVirusTables();

  const VirusDataState& State() const { return state_; }
  uint32_t EstimateFileTablesMemory() const;

  const FileVirusTables& FileTables() const { return fileTables_; }
  const BootVirusTables& BootTables() const { return bootTables_; }
  MemoryVirusTables& MemoryTables() { return memoryTables_; }

  // None when the record cannot be read or is not sound.
  std::optional<SignatureRecord> ReadSignatureRecord(size_t index);
  std::optional<FileSearchRecord> ReadFileSearchRecord(size_t index);
  std::optional<VirusNameRecord> ReadVirusNameRecord(size_t index);
  std::optional<CureRecord> ReadCureRecord(size_t index);
  std::optional<MacroVirus> ReadMacroVirusRecord(size_t index);

  // HostProfile::unknownVirusName when the number has none.
  std::string GetVirusName(uint16_t virusNumber);
  // The index for ReadCureRecord; none when there is no vaccine for the virus.
  std::optional<size_t> FindCurableVirus(uint16_t virusNumber) const;

 private:
  VirusDataCode LoadForHost();
  VirusDataCode ReadHeader();
  template <typename Tables>
  VirusDataCode LoadGroup(Tables& tables,
                          Tables (*read)(VirusDataFile&, const VirusDataHeader&, VirusDataLoad));
  VirusDataCode HoldRecords(Section section);
  template <typename Record>
  std::optional<Record> ReadRecord(Section section, size_t index, Record start = {});

  const HostProfile& profile_;
  FileOperations& files_;
  MemoryOperations& memory_;
  VirusDataState state_;

  FileVirusTables fileTables_;
  BootVirusTables bootTables_;
  MemoryVirusTables memoryTables_;
  // The sections whose records come from memory rather than from the file.
  std::array<std::optional<Bytes>, SECTION_COUNT> heldRecords_;
};

}  // namespace kavalon
