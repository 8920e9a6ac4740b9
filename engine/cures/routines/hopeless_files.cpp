#include "engine/cures/cure.h"
#include "engine/cures/cure_texts.h"
#include "engine/cures/routines/families.h"

namespace kavalon {
namespace {

// For a virus that can be removed from one kind of file only.
bool NoVaccineForExtension(Cure& cure) { return cure.Fail(NO_VACCINE_FOR_EXTENSION_TEXT); }

// The file is all virus: a dropper, or a host that was overwritten.
bool RemoveDropper(Cure& cure) { return cure.FinishAsOverwritten(); }

constexpr CureEntry HOPELESS_FILES[] = {
    {1, NoVaccineForExtension},
    {86, RemoveDropper},
};

}  // namespace

CureFamily HopelessFileCures() { return HOPELESS_FILES; }

}  // namespace kavalon
