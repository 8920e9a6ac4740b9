// A Word file with a macro table, in the hands of the macro row: what was found in it, and the changes to it.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "engine/cures/named_cure.h"
#include "engine/word/macro_table.h"

namespace kavalon {

class WordTemplate {
 public:
  // None when the compound file holds no macro table that the settings have examined.
  static std::optional<WordTemplate> Open(NamedCure& cure);

  const WordStream& Stream() const { return stream_; }
  const std::vector<Macro>& Macros() const { return table_.macros; }
  const std::vector<MacroName>& Names() const { return table_.names; }
  const std::optional<int64_t>& MacroNamesPosition() const { return table_.macroNamesPosition; }
  // Its entry in the name table, or null.
  const MacroName* NameOf(const Macro& macro) const;
  // Whether the path says that the file is meant to be a template.
  bool IsNamedAsTemplate() const;

  // Has the host report the finding and ask. True to cure; the repair has then failed if the file is no
  // longer the one that was examined.
  bool ConfirmAs(std::string_view finding);

  // Zeros over its name, its descriptor's link to its text, and the text.
  void RemoveMacro(const Macro& macro, const MacroName& name);
  // Word then finds no macros. The file becomes a document, unless it is named as a template.
  void EmptyMacroTable();

 private:
  WordTemplate(NamedCure& cure, WordStream stream, MacroTable table);

  NamedCure& cure_;
  WordStream stream_;
  MacroTable table_;
  std::map<uint16_t, size_t> nameIndexById_;
  int64_t removedTextBytes_ = 0;
};

}  // namespace kavalon
