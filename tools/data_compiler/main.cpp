// Compiles virus sources into a data file.
#include <iostream>

#include "tools/compiler_files.h"
#include "tools/data_compiler/data_writer.h"
#include "tools/data_compiler/source_reader.h"

namespace {

bool ReadSource(const char* path, kavalon::VirusDefinitions& definitions) {
  const std::optional<std::string> text = kavalon::ReadSourceFile(path);
  if (!text) return false;
  const std::vector<std::string> errors = kavalon::ReadVirusSource(path, *text, definitions);
  for (const std::string& error : errors) std::cerr << error << '\n';
  return errors.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: compile_virus_data OUTPUT SOURCE...\n";
    return 2;
  }
  kavalon::VirusDefinitions definitions;
  bool sound = true;
  for (int i = 2; i < argc; ++i) sound = ReadSource(argv[i], definitions) && sound;
  return sound && kavalon::WriteOutputFile(argv[1], kavalon::WriteVirusData(definitions)) ? 0 : 1;
}
