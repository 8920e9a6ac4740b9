// Compiles virus sources into a data file.
#include <cstdint>
#include <iostream>

#include "tools/compiler_files.h"
#include "tools/data_compiler/data_writer.h"
#include "tools/data_compiler/source_reader.h"
#include "tools/tool_arguments.h"

namespace {

// Adds to what earlier sources defined. On false the definitions may hold substitute values and
// must not be written.
bool ReadSource(const char* path, kavalon::VirusDefinitions& definitions) {
  const std::optional<std::string> text = kavalon::ReadSourceFile(path);
  if (!text) return false;
  const std::vector<std::string> errors = kavalon::ReadVirusSource(path, *text, definitions);
  for (const std::string& error : errors) std::cerr << error << '\n';
  return errors.empty();
}

}  // namespace

constexpr kavalon::ToolUsage USAGE = {
    .name = "compile_virus_data",
    .arguments = "OUTPUT SOURCE...",
    .description =
        "Compiles the virus sources into the data file OUTPUT, such as KAVALON.CTL. Each error names\n"
        "its source and line, and then no data file is written. The exit code is 0 when it was.\n",
    .minimumArguments = 2,
    .maximumArguments = INT32_MAX};

int main(int argc, char** argv) {
  if (const std::optional<int> end = kavalon::CheckToolArguments(argc, argv, USAGE)) return *end;
  kavalon::VirusDefinitions definitions;
  bool sound = true;
  // ReadSource stands before the && so that the remaining sources are still read, and their errors
  // shown, after one has failed.
  for (int i = 2; i < argc; ++i) sound = ReadSource(argv[i], definitions) && sound;
  // The && stops before WriteOutputFile opens the output, so a data file from an earlier run
  // survives a faulty source. A failed write also gives exit code 1.
  return sound && kavalon::WriteOutputFile(argv[1], kavalon::WriteVirusData(definitions)) ? 0 : 1;
}
