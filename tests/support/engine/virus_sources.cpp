/*
 * Turns virus source text into definitions, whether a test supplies it or it is gathered from the
 * shipped folder.
 */
#include "tests/support/engine/virus_sources.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/data_compiler/source_reader.h"

namespace kavalon {

VirusDefinitions DefinitionsFrom(std::string_view source, VirusDefinitions definitions) {
  const std::vector<std::string> errors = ReadVirusSource("source", source, definitions);
  // Only the first error reaches the caller.
  if (!errors.empty()) throw std::invalid_argument(errors.front());
  return definitions;
}

VirusDefinitions ShippedDefinitions() {
  // A directory is listed in no fixed order, so the sorted set settles the order in which the
  // files are joined.
  std::set<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(VIRUS_SOURCE_FOLDER)) {
    if (entry.path().extension() == ".txt") paths.insert(entry.path());
  }
  std::ostringstream text;
  // The newline keeps one file's last line from running into the next file.
  for (const std::filesystem::path& path : paths) text << std::ifstream(path).rdbuf() << '\n';
  return DefinitionsFrom(text.str());
}

}  // namespace kavalon
