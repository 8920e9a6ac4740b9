// Inert specimens for the named routines: a host, and bytes laid out where a routine expects a virus's. A
// "decryptor" here is a few instructions that hold operands, and the rest is filler; none of it can spread.
//
// The encoders share nothing with the routines but the check strings, so a wrong constant on either side
// shows.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/host.h"

namespace kavalon {

struct NamedSpecimen {
  std::string virusName;
  std::string variant;
  Bytes infected;
  Bytes slack;               // what must lie past the file's end
  size_t tellingOffset = 0;  // of the last byte by which it is recognised

  // What the DOS scanner makes of it when the cure is wanted.
  NamedCureResult result = NAMED_CURE_CURED;
  Bytes afterwards;
};

// For every row but the macro row: each form of its virus, damaged ones, and near misses.
const std::vector<NamedSpecimen>& NamedSpecimens();

}  // namespace kavalon
