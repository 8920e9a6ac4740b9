// Runs the named routines over one file, as HostProfile::namedCureRun says.
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace kavalon {

// The routine that recognises its virus sets ScanState::currentVirusName (a macro virus's own name for the
// macro row) and fileInfected before FindingOperations::ConfirmNamedCure is called.
struct NamedCureOutcome {
  // NAMED_CURE_NOT_THIS: no virus. NAMED_CURE_FOUND: declined, or a virus that is only reported.
  // NAMED_CURE_CURED under NamedCureRun::EVERY_ROW means that no named virus is left.
  NamedCureResult result = NAMED_CURE_NOT_THIS;
  bool openFailed = false;
  // A template was made a document; under EngineSettings::fixDocuments only.
  bool converted = false;
};

// Works on the scan file if that is open, and then leaves it open (opened afresh after a find, and closed
// with openFailed if it could not be). Otherwise it opens and closes the file itself.
// Only NamedCureRun::EVERY_ROW prints, and goes over the table again after a cure. Under the other two a
// call makes at most one cure, and the host tells the result and scans again.
NamedCureOutcome RunNamedCures(Engine& engine, std::string_view path);

}  // namespace kavalon
