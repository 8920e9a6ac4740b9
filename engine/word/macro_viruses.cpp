#include "engine/word/macro_viruses.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace kavalon {
namespace {

constexpr size_t MAX_MACROS = 4000;

// Where a virus with MACRO_NAME_FROM_TEXT has a macro's name.
constexpr int64_t NAME_IN_TEXT = 31;
constexpr size_t NAME_IN_TEXT_SIZE = 12;
constexpr size_t NAME_IN_TEXT_COMPARED = 10;

bool HasText(const WordTemplate& file, const Macro& macro, uint16_t textLength, ByteView start) {
  if (macro.IsRemoved() || macro.textLength != textLength) return false;
  const auto text = file.Stream().BytesAt<MACRO_TEXT_SIZE>(macro.textPosition);
  return text && ByteView(*text).Matches(0, start);
}

bool HasMacroWithText(const WordTemplate& file, uint16_t textLength, ByteView start) {
  return std::any_of(file.Macros().begin(), file.Macros().end(),
                     [&](const Macro& macro) { return HasText(file, macro, textLength, start); });
}

bool IsMasked(std::string_view name) { return name.find_first_not_of('?') == std::string_view::npos; }

bool IsSameName(std::string_view name, std::string_view known, const MatchedMacroVirus& match) {
  if (match.virus.record.nameMode == MACRO_NAME_FROM_TEXT) {
    return name.substr(0, NAME_IN_TEXT_COMPARED) == known.substr(0, NAME_IN_TEXT_COMPARED);
  }
  // For the first virus of the data file, question marks stand for any name of their length.
  return name == known ||
         (match.index == 0 && name.size() == known.size() && (IsMasked(name) || IsMasked(known)));
}

bool BelongsToVirus(const WordTemplate& file, const Macro& macro, const MacroName& entry,
                    const MatchedMacroVirus& match) {
  std::string name = entry.text;
  if (match.virus.record.nameMode == MACRO_NAME_FROM_TEXT) {
    const auto field = file.Stream().BytesAt<NAME_IN_TEXT_SIZE>(macro.textPosition + NAME_IN_TEXT);
    if (!field) return false;
    name = ByteView(*field).Text(0, NAME_IN_TEXT_SIZE);
  }
  const std::vector<std::string>& names = match.virus.macros.names;
  return name.empty() || name.front() == ' ' ||
         std::any_of(names.begin(), names.end(),
                     [&](const std::string& known) { return IsSameName(name, known, match); });
}

}  // namespace

std::optional<MatchedMacroVirus> MatchMacroViruses(NamedCure& cure, const WordTemplate& file) {
  if (file.Macros().size() > MAX_MACROS) return std::nullopt;
  VirusData& data = cure.engine.data;
  const FileVirusTables& tables = data.FileTables();
  for (size_t index = 0; index < tables.macroSummaries.size(); ++index) {
    const uint16_t textLength = tables.macroKeys[index].textLength;
    if (!HasMacroWithText(file, textLength, tables.macroSummaries[index].text)) continue;
    std::optional<MacroVirus> virus = data.ReadMacroVirusRecord(index);
    if (!virus) cure.Trace().NoteFailedRead();
    if (virus && HasMacroWithText(file, textLength, virus->record.text)) {
      return MatchedMacroVirus{index, textLength, std::move(*virus)};
    }
  }
  return std::nullopt;
}

bool RemoveMacroVirus(WordTemplate& file, const MatchedMacroVirus& matchedMacroVirus) {
  const auto identifiesVirus = [&](const Macro& macro) {
    return HasText(file, macro, matchedMacroVirus.textLength, matchedMacroVirus.virus.record.text);
  };
  // The macros that it is known by go last, so that a cure which breaks off leaves a virus that is found
  // again.
  std::vector<Macro> macros = file.Macros();
  std::erase_if(macros, [](const Macro& macro) { return macro.IsRemoved(); });
  const auto identifying = std::stable_partition(macros.begin(), macros.end(), std::not_fn(identifiesVirus));
  // Without a name table no macro can be told by name. With an empty one, none is the virus's by name, and
  // the table is emptied below.
  if (!file.MacroNamesPosition() || identifying == macros.end()) return false;

  bool macrosLeft = false;
  bool virusLeft = false;
  for (auto macro = macros.begin(); macro != macros.end(); ++macro) {
    const MacroName* name = file.NameOf(*macro);
    if (name != nullptr && BelongsToVirus(file, *macro, *name, matchedMacroVirus)) {
      file.RemoveMacro(*macro, *name);
    } else {
      macrosLeft = true;
      virusLeft = macro >= identifying;
    }
  }
  if (virusLeft || !macrosLeft) file.EmptyMacroTable();
  return true;
}

}  // namespace kavalon
