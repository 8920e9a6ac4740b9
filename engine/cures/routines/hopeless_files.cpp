// Whole cures of files that nothing can be given back from.

#include "engine/cures/cure.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/routines/families.h"

namespace kavalon {
namespace {

// For a virus that can be removed from one kind of file only.
bool NoVaccineForExtension(Cure& cure) { return cure.Fail(NO_VACCINE_FOR_EXTENSION_TEXT); }

// The file is all virus: a dropper, or a host that was overwritten.
bool RemoveDropper(Cure& cure) { return cure.FinishAsOverwritten(); }

// A companion virus is a COM file of its own, which DOS runs in place of the EXE file of the same name.
bool RemoveCompanion(Cure& cure) {
  constexpr int64_t VIRUS_LENGTH = 8064;
  constexpr std::string_view HOST_EXTENSION = ".EXE";
  const std::string_view path = cure.Path();
  const std::string host =
      std::string(path.substr(0, path.size() - HOST_EXTENSION.size())).append(HOST_EXTENSION);
  const bool isCompanion = cure.End() == VIRUS_LENGTH && cure.engine.files.HostFileExists(host);
  return isCompanion ? cure.FinishAsOverwritten() : cure.FailAsCorrupted();
}

constexpr CureEntry ROWS[] = {
    {1, NoVaccineForExtension},
    {86, RemoveDropper},
    {221, RemoveCompanion},
};

}  // namespace

CureFamily HopelessFileCures() { return ROWS; }

}  // namespace kavalon
