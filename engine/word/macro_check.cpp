/*
 * Decides what becomes of the macros in a compound file. The settings come first, as they can end
 * the check or turn it into a conversion; then known viruses are looked for, and suspicious macros
 * only if none matched.
 */
#include "engine/word/macro_check.h"

#include "engine/word/compound_file.h"
#include "engine/word/macro_viruses.h"
#include "engine/word/suspicious_macros.h"

namespace kavalon {
namespace {

NamedCureResult ConvertTemplateToDocument(NamedCure& cure, WordTemplate& file) {
  if (file.IsNamedAsTemplate() || !file.ConfirmAs("")) return NAMED_CURE_NOT_THIS;
  file.EmptyMacroTable();
  cure.engine.macro.templateConverted = true;
  return NAMED_CURE_CURED;
}

}  // namespace

NamedCureResult CheckWordMacros(NamedCure& cure) {
  const EngineSettings& settings = cure.engine.settings;
  if (!IsCompoundFile(cure.Trace())) return NAMED_CURE_NOT_THIS;
  // Set before either setting can end the check, so that the skipped search is reported in both
  // cases.
  cure.engine.macro.virusCheckSkipped = settings.noMacroCheck || settings.fixDocuments;
  if (settings.noMacroCheck) return NAMED_CURE_NOT_THIS;
  cure.engine.macro.isDocument = true;

  std::optional<WordTemplate> file = WordTemplate::Open(cure);
  if (!file) return NAMED_CURE_NOT_THIS;
  if (settings.fixDocuments) return ConvertTemplateToDocument(cure, *file);
  if (file->Macros().empty()) return NAMED_CURE_NOT_THIS;

  if (const std::optional<MatchedMacroVirus> match = MatchMacroViruses(cure, *file)) {
    // A refusal ends the check; the suspicious macros are not tried instead.
    if (!file->ConfirmAs(match->virus.record.name)) return NAMED_CURE_NOT_THIS;
    return RemoveMacroVirus(*file, *match) ? NAMED_CURE_CURED : NAMED_CURE_FAILED;
  }
  return settings.suspiciousMacroCheck ? CheckSuspiciousMacros(cure, *file) : NAMED_CURE_NOT_THIS;
}

}  // namespace kavalon
