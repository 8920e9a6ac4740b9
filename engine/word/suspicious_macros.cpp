/*
 * Reports macros whose names stand on the engine's list and, if the settings ask for a cure and
 * the question is answered yes, wipes them from the file. One pass over the name table does the
 * telling, and a later pass over the macro table does the removing. Both use the same name test,
 * so macros are removed by the rule they were reported by.
 */
#include "engine/word/suspicious_macros.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/text.h"

namespace kavalon {
namespace {

bool IsSuspiciousMacroName(const Engine& engine, std::string_view name) {
  const std::vector<SuspiciousMacroName>& list = engine.data.FileTables().suspiciousMacros;
  // An empty name is that of a macro which has been removed.
  return !name.empty() && std::any_of(list.begin(), list.end(), [&](const SuspiciousMacroName& listed) {
    return EqualsIgnoringCase(name, listed.name);
  });
}

// True when there are any.
bool TellSuspiciousMacros(NamedCure& cure, const WordTemplate& file) {
  Engine& engine = cure.engine;
  bool found = false;
  for (const MacroName& name : file.Names()) {
    if (!IsSuspiciousMacroName(engine, name.text)) continue;
    // The exchange lets the heading out once, before the first name found.
    if (!std::exchange(found, true)) {
      PrintPathLine(engine, cure.Path());
      engine.output.WindowPrintf("\n  Suspicious macro(s) found !");
      engine.output.ReportPrintfWithPath(cure.Path(), "  Suspicious macro(s) found !");
    }
    if (engine.settings.displaySuspiciousMacros) PrintAndReport(engine, "  " + name.text);
  }
  return found;
}

// True when it removed any.
bool RemoveSuspiciousMacros(const Engine& engine, WordTemplate& file) {
  bool removed = false;
  bool macrosLeft = false;
  for (const Macro& macro : file.Macros()) {
    if (macro.nameId == 0) return removed;
    if (macro.IsRemoved()) continue;
    const MacroName* name = file.NameOf(macro);
    if (name != nullptr && IsSuspiciousMacroName(engine, name->text)) {
      file.RemoveMacro(macro, *name);
      removed = true;
    } else {
      macrosLeft = true;
    }
  }
  // The table is emptied only when no macro has to stay; one without a name entry counts as
  // staying.
  if (!macrosLeft) file.EmptyMacroTable();
  return removed;
}

}  // namespace

NamedCureResult CheckSuspiciousMacros(NamedCure& cure, WordTemplate& file) {
  Engine& engine = cure.engine;
  // Telling comes first in the condition, so findings are reported even with the cure setting off.
  if (!TellSuspiciousMacros(cure, file) || !engine.settings.suspiciousMacroCure) return NAMED_CURE_NOT_THIS;
  engine.macro.macroScanState = true;
  if (!file.ConfirmAs("Suspicious Macros")) return NAMED_CURE_NOT_THIS;
  return RemoveSuspiciousMacros(engine, file) ? NAMED_CURE_CURED : NAMED_CURE_FAILED;
}

}  // namespace kavalon
