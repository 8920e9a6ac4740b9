// The DOS edition, which walks the folder drive D: through its integrity database.
#pragma once

#include <regex>

#include "tests/support/engine/virus_sources.h"
#include "tests/support/integrity/changing_tree.h"
#include "tests/support/integrity/stored_database.h"
#include "tests/support/tarnby/tarnby_test.h"

namespace kavalon::tarnby {

class IntegrityFixture : public TarnbyTest {
 protected:
  IntegrityFixture() {
    windows95Edition = false;
    Configure("ScanWithPause = No");
  }

  // Lines of the first section, and further sections. The report holds only the last scan.
  void Configure(const std::string& lines) {
    machine.PutText(INI, "[Report]\nMaintainHistory = No\n[Vaccination]\n" + lines + "\n");
  }
  void Scan(const std::string& path = "D:\\") { EXPECT_EQ(Run({"/NOMEM", path}), 0); }

  // A figure of the report's statistics.
  int Count(const std::string& label) {
    const std::string report = Report();
    std::smatch match;
    return std::regex_search(report, match, std::regex(label + " *: +([0-9]+) ")) ? std::stoi(match[1]) : 0;
  }

  // Records the files while their virus is unknown: from then on each that reaches the engine is counted.
  void RecordUnknownViruses(std::initializer_list<const char*> files) {
    for (const char* file : files) machine.Put(file, IncurableSpecimen(program));
    VirusDefinitions definitions = ShippedDefinitions();
    std::erase_if(definitions.fileViruses,
                  [](const FileVirusDefinition& virus) { return virus.name == INCURABLE_SPECIMEN_NAME; });
    machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(definitions));
    Scan();
    machine.Put("C:\\KAVALON\\KAVALON.CTL", WriteVirusData(ShippedDefinitions()));
  }

  StoredDatabase Stored() { return {machine, TARNBY_LAYOUT}; }
  std::string Mark() { return ByteView(machine.Get("D:\\TARNBY.ORT")).Text(4, 15); }
};

}  // namespace kavalon::tarnby
