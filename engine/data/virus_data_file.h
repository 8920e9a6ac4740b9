// KAVALON.CTL while it is open. Each step that fails leaves its code and makes the later ones do nothing,
// so a load is a plain list of steps with one test at its end.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/data/record_layouts.h"
#include "engine/data/virus_data.h"

namespace kavalon {

class VirusDataFile {
 public:
  VirusDataFile(FileOperations& files, MemoryOperations& memory, std::string_view path);
  ~VirusDataFile();
  VirusDataFile(const VirusDataFile&) = delete;
  VirusDataFile& operator=(const VirusDataFile&) = delete;

  VirusDataCode Code() const { return code_; }
  bool Ok() const { return code_ == VIRUS_DATA_OK; }
  void Fail(VirusDataCode code);
  // What the file says must be so, or it is damaged.
  void Require(bool condition);

  void Read(int64_t offset, ByteSpan bytes, VirusDataCode failure = VIRUS_DATA_READ_FAILED);
  void VerifyVirusDataChecksum(DataFileChecksum expected);
  void CheckMarker(SectionDescriptor section, const SectionMarker& expected);

  // A whole section, in memory from the host.
  Bytes ReadSection(SectionDescriptor section, VirusDataCode readFailure = VIRUS_DATA_READ_FAILED);

  // The first records of a section that was read whole.
  template <typename Record>
  std::vector<Record> ParseTable(ByteView table, size_t count) {
    constexpr size_t ROW = RowSize<Record>();
    Require(table.Has(0, count * ROW));
    std::vector<Record> records;
    for (size_t i = 0; i < count && Ok(); ++i) records.push_back(Parse<Record>(table.Sub(i * ROW, ROW)));
    return records;
  }
  template <typename Record>
  std::vector<Record> ReadTable(SectionDescriptor section, size_t count) {
    return ParseTable<Record>(ReadSection(section), count);
  }

  // One record of a section of any length.
  template <typename Record>
  Record ReadRecord(SectionDescriptor section, size_t index, Record start = {}) {
    std::array<uint8_t, Record::SIZE> row{};
    Require((index + 1) * row.size() <= section.length);
    Read(section.offset + index * row.size(), row);
    return Parse<Record>(row, std::move(start));
  }

 private:
  template <typename Record>
  Record Parse(ByteView row, Record start = {}) {
    std::optional<Record> record = ParseRecord<Record>(row, std::move(start));
    Require(record.has_value());
    return std::move(record).value_or(Record{});
  }
  Bytes Allocate(uint32_t size);
  // When it is open, and marks it closed.
  void CloseFileHandle();

  FileOperations& files_;
  MemoryOperations& memory_;
  FileHandle virusDataHandle;  // open for the object's life, or NO_FILE
  VirusDataCode code_ = VIRUS_DATA_OK;
};

}  // namespace kavalon
