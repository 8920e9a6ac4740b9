// What every fuzz target is made of. `NAME_fuzzer --seeds=FOLDER` writes its seeds and ends; any other
// arguments are libFuzzer's.
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace kavalon::fuzz {

// Each target defines these two. Nothing may outlast a call of TryInput, so that one input shows its fault
// alone.
std::vector<Bytes> Seeds();
void TryInput(ByteView bytes);

// Ends the run as a finding when the promise is not kept.
void Require(bool isKept, std::string_view promise);

// One of the package's data files, as built.
Bytes PackageFile(std::string_view name);

}  // namespace kavalon::fuzz
