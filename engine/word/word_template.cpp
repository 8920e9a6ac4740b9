#include "engine/word/word_template.h"

#include <utility>

#include "base/text.h"
#include "engine/word/compound_file.h"

namespace kavalon {

WordTemplate::WordTemplate(NamedCure& cure, WordStream stream, MacroTable table)
    : cure_(cure), stream_(std::move(stream)), table_(std::move(table)) {
  for (size_t i = 0; i < table_.names.size(); ++i) nameIndexById_.emplace(table_.names[i].id, i);
}

std::optional<WordTemplate> WordTemplate::Open(NamedCure& cure) {
  std::optional<StreamLayout> layout = LocateWordDocument(cure.Trace());
  if (!layout) return std::nullopt;
  WordStream stream(cure, std::move(*layout));
  std::optional<MacroTable> table = ReadWordMacroTable(stream, cure.engine.settings.fixDocuments);
  if (!table) return std::nullopt;
  return WordTemplate(cure, std::move(stream), std::move(*table));
}

const MacroName* WordTemplate::NameOf(const Macro& macro) const {
  const auto found = nameIndexById_.find(macro.nameId);
  return found == nameIndexById_.end() ? nullptr : &table_.names[found->second];
}

bool WordTemplate::IsNamedAsTemplate() const { return ContainsIgnoringCase(cure_.Path(), ".DOT"); }

bool WordTemplate::ConfirmAs(std::string_view finding) {
  if (!cure_.ConfirmAs(finding)) return false;
  // A document that is saved while the question waits often keeps its length, and always its first bytes.
  const std::optional<WordTemplate> now = Open(cure_);
  if (!now || now->stream_.Layout() != stream_.Layout() || now->table_ != table_) cure_.Fail();
  return true;
}

void WordTemplate::RemoveMacro(const Macro& macro, const MacroName& name) {
  // Texts that add up to more than the file lie on top of each other, and could ask for zeros without end.
  removedTextBytes_ += macro.textLength;
  if (removedTextBytes_ > cure_.End()) cure_.FailAsCorrupted();
  if (!cure_.Ok()) return;

  stream_.ZeroFill(name.position, name.length);
  stream_.ZeroFill(macro.descriptorPosition + DESCRIPTOR_STATE, 1);
  stream_.ZeroFill(macro.descriptorPosition + DESCRIPTOR_TEXT_POSITION, sizeof(macro.textPosition));
  stream_.ZeroFill(macro.textPosition, macro.textLength);
}

void WordTemplate::EmptyMacroTable() {
  stream_.Write(table_.macroTablePosition, Bytes{END_OF_MACRO_TABLE});
  if (IsNamedAsTemplate()) return;
  stream_.Write(FIB_FLAGS, Bytes{static_cast<uint8_t>(table_.fibFlags & ~FIB_TEMPLATE_BIT)});
}

}  // namespace kavalon
