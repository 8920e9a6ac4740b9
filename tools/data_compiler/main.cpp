// Compiles virus sources into a data file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/data_compiler/data_writer.h"
#include "tools/data_compiler/source_reader.h"

namespace {

bool ReadSource(const char* path, kavalon::VirusDefinitions& definitions) {
  std::ifstream file(path, std::ios::binary);
  file.peek();
  if (!file) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const std::vector<std::string> errors = kavalon::ReadVirusSource(path, text.str(), definitions);
  for (const std::string& error : errors) std::cerr << error << '\n';
  return errors.empty();
}

bool WriteOutput(const char* path, kavalon::ByteView bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes.AsText();
  file.close();
  if (!file) std::cerr << path << ": cannot be written\n";
  return !file.fail();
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
  return sound && WriteOutput(argv[1], kavalon::WriteVirusData(definitions)) ? 0 : 1;
}
