// The files of a compiler's command line. A failure is reported on standard error.
#pragma once

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "base/bytes.h"

namespace kavalon {

inline std::optional<std::string> ReadSourceFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  file.peek();
  if (!file) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline bool WriteOutputFile(const char* path, ByteView bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes.AsText();
  file.close();
  if (!file) std::cerr << path << ": cannot be written\n";
  return !file.fail();
}

}  // namespace kavalon
