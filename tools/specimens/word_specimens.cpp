/*
 * Builds template streams out of sample macros: a header of fixed size, filler, the macros' texts
 * and the macro table. The header points to the table and the table's descriptors point to the
 * texts, so the sizes of all parts are worked out before any position is written. The whole
 * specimen wraps such a stream in a compound file.
 */
#include "tools/specimens/word_specimens.h"

#include <algorithm>

#include "tools/specimens/compound_files.h"

namespace kavalon {
namespace {

constexpr size_t FIB_SIZE = 768;
constexpr size_t SPECIMEN_TEXT_LENGTH = 64;

Bytes TemplateFib(uint32_t macroTablePosition) {
  constexpr size_t FLAGS_OFFSET = 10;
  constexpr size_t MACRO_TABLE_OFFSET = 280;
  constexpr uint8_t TEMPLATE_WITH_PICTURES = 0x09;
  Bytes fib = {0xDC, 0xA5};
  fib.resize(FIB_SIZE);
  fib[FLAGS_OFFSET] = TEMPLATE_WITH_PICTURES;
  ByteSpan(fib).SetU32(MACRO_TABLE_OFFSET, macroTablePosition);
  return fib;
}

// Each descriptor is 24 bytes long: the id at 2, the text's length at 12 and its position in the
// stream at 20.
Bytes Descriptor(uint16_t nameId, size_t textLength, size_t textPosition) {
  Bytes descriptor = {0x55, 0};
  AppendU16(descriptor, nameId);
  descriptor.resize(12);
  AppendU32(descriptor, textLength);
  AppendU32(descriptor, 2);
  AppendU32(descriptor, textPosition);
  return descriptor;
}

Bytes MacroTableOf(const std::vector<SampleMacro>& macros, size_t textPosition, ByteView otherRecords) {
  constexpr uint8_t IN_USE = 0xFF;
  constexpr uint8_t MACROS = 1;
  constexpr uint8_t MACRO_NAMES = 17;
  constexpr uint8_t END = 0x40;
  Bytes descriptors = {MACROS};
  Bytes names = {MACRO_NAMES};
  AppendU16(descriptors, macros.size());
  AppendU16(names, macros.size());
  uint16_t id = 0;
  for (const SampleMacro& macro : macros) {
    Append(descriptors, Descriptor(++id, macro.text.size(), textPosition));
    // The texts lie end to end in the order of the macros, so each begins where the one before it
    // ends.
    textPosition += macro.text.size();
    AppendU16(names, id);
    // The length takes one byte, so a name may have 255 characters at most.
    names.push_back(macro.name.size());
    Append(names, AsBytes(macro.name));
    names.push_back(0);
  }
  Bytes table = {IN_USE};
  for (const ByteView record : {otherRecords, ByteView(descriptors), ByteView(names)}) Append(table, record);
  table.push_back(END);
  return table;
}

}  // namespace

std::vector<SampleMacro> SpecimenMacros() {
  std::string text = "REM KVL:Test.Macro.. Inert specimen. It is not a virus.";
  text.resize(SPECIMEN_TEXT_LENGTH, ' ');
  return {{"TestMacro", text},
          {"TestMacroCopy", "REM The second macro of an inert specimen for testing Kavalon."}};
}

Bytes TemplateStream(const std::vector<SampleMacro>& macros, size_t length, ByteView otherRecords) {
  Bytes texts;
  for (const SampleMacro& macro : macros) Append(texts, AsBytes(macro.text));
  // The table's size does not depend on the positions in it, so 0 serves for measuring.
  const size_t leastLength = FIB_SIZE + texts.size() + MacroTableOf(macros, 0, otherRecords).size();
  // The filler takes up what is left. MacroSpecimen's parts need 768 + 178 + 124 = 1070 bytes, so
  // for 6000 the texts begin at 5698 and the table at 5876. A length below the least adds no
  // filler.
  const size_t textPosition = FIB_SIZE + std::max(length, leastLength) - leastLength;

  constexpr std::string_view FILLER = "A Kavalon sample template.\r";
  Bytes stream = TemplateFib(textPosition + texts.size());
  while (stream.size() < textPosition) stream.push_back(FILLER[(stream.size() - FIB_SIZE) % FILLER.size()]);
  Append(stream, texts);
  Append(stream, MacroTableOf(macros, textPosition, otherRecords));
  return stream;
}

Bytes MacroSpecimen() {
  constexpr size_t STREAM_LENGTH = 6000;
  std::vector<SampleMacro> macros = SpecimenMacros();
  macros.push_back({"Letterhead", "REM The user's own macro, which a cure leaves alone."});
  return CompoundFileOf({{"WordDocument", TemplateStream(macros, STREAM_LENGTH)}});
}

}  // namespace kavalon
