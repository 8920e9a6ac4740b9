// What the tests of the Word reader and of the macro check share.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/cures/run_named_cures.h"
#include "tests/support/engine/test_engine.h"
#include "tools/specimens/compound_files.h"
#include "tools/specimens/word_specimens.h"

namespace kavalon {

inline const SampleMacro OWN_MACRO = {"Letterhead",
                                      "REM The user's own macro, which must come through unharmed."};

inline std::vector<SampleMacro> SpecimenAnd(const std::vector<SampleMacro>& others) {
  std::vector<SampleMacro> macros = SpecimenMacros();
  macros.insert(macros.end(), others.begin(), others.end());
  return macros;
}

// Gives the size of whole when part does not occur, and the first place when it occurs more than
// once.
inline size_t OffsetOf(ByteView part, ByteView whole) {
  return std::search(whole.begin(), whole.end(), part.begin(), part.end()) - whole.begin();
}

// The stream as it is to be once those of its macros are removed.
inline Bytes Without(const std::vector<SampleMacro>& macros, Bytes stream) {
  const ByteSpan bytes = stream;
  for (const SampleMacro& macro : macros) {
    // Looked up before the text is wiped, since the descriptor is then found by this offset in its
    // last four bytes.
    const size_t text = OffsetOf(AsBytes(macro.text), bytes);
    Bytes descriptorEnd = {2, 0, 0, 0};
    AppendU32(descriptorEnd, text);
    bytes.Sub(OffsetOf(descriptorEnd, bytes), descriptorEnd.size()).Fill(0);
    bytes.Sub(text, macro.text.size()).Fill(0);
    // The length byte in front and the zero behind keep a name from matching inside a longer one.
    // The length byte itself stays, so a name of 9 letters leaves a 9 and nine zeros.
    const std::string entry = char(macro.name.size()) + macro.name + '\0';
    bytes.Sub(OffsetOf(AsBytes(entry), bytes) + 1, macro.name.size()).Fill(0);
  }
  return stream;
}

inline Bytes Emptied(Bytes stream) {
  // The number at byte 280 is where the table starts; an end mark in its first byte leaves the
  // rest in place.
  stream[ByteView(stream).U32(280)] = 0x40;
  return stream;
}

inline Bytes AsDocument(Bytes stream) {
  // Clears the lowest bit of byte 10, which marks a template.
  stream[10] &= 0xFE;
  return stream;
}

struct WordHost : TestEngine {
  // The source adds to the shipped definitions.
  explicit WordHost(const HostProfile& hostProfile = DOS_SCANNER_PROFILE, std::string_view source = "")
      : TestEngine(hostProfile) {
    static const VirusDefinitions shipped = ShippedDefinitions();
    Load(DefinitionsFrom(source, shipped));
  }

  // The file afterwards.
  Bytes Scan(ByteView file, std::string_view path = "C:\\NORMAL.DOT") {
    files.Put(path, file);
    outcome = RunNamedCures(engine, path);
    EXPECT_EQ(files.OpenCount(), 0);
    return files.Get(path);
  }

  NamedCureOutcome outcome;
};

}  // namespace kavalon
