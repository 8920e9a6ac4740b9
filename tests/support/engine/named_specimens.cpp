/*
 * Collects the specimens of the four makers once, on the first call, and returns the same list
 * from then on.
 */
#include "tests/support/engine/named_specimens.h"

#include "tests/support/engine/named/infection.h"

namespace kavalon {

const std::vector<NamedSpecimen>& NamedSpecimens() {
  static const Specimens specimens = [] {
    Specimens all;
    AddStealthSpecimens(all);
    AddByteCipherSpecimens(all);
    AddWordCipherSpecimens(all);
    AddPredatorSpecimens(all);
    return all;
  }();
  return specimens;
}

}  // namespace kavalon
