/*
 * Lists the named routines in their order of testing, each with its virus's name and the hosts it
 * is meant for, and hands the list out as a read-only view.
 */
#include "engine/cures/named_cure_table.h"

#include "engine/cures/named/routines.h"
#include "engine/word/macro_check.h"

namespace kavalon {
namespace {

// A row without a third value gets NamedCureHosts::ALL, the default in NamedCureEntry. Moving a
// row changes when its routine is tried.
constexpr NamedCureEntry ROWS[] = {
    {"MacroVirus", CheckWordMacros},
    {"One-Half", CureOneHalf},
    {"Invisible-Man", CureInvisibleMan},
    {"Natas.4744", CureNatas},
    {"Haifa", CureHaifa},
    {"Necropolis.1963", CureNecropolis},
    {"HareKrsna.7786", CureHareKrsna},
    {"NoFrills.Dudley", CureNoFrillsDudley},
    {"Maltese_Amoeba", CureMalteseAmoeba},
    {"Predator2448", CurePredator},
    {"Campana3784", CureCampana},
    {"Tequila", CureTequila},
    {"V2Px.Casper", CureV2PxCasper},
    {"V2P6", CureV2P6},
    {"V2P2", CureV2P2},
    {"V2Px.1260", CureV2Px1260},
    {"SysLock3551.E", CureSysLock3551, NamedCureHosts::SCANNERS},
    {"SysLock2232", CureSysLock2232, NamedCureHosts::SCANNERS},
    {"SysLock2764", CureSysLock2764, NamedCureHosts::SCANNERS},
    {"FourOn", CureFourOn},
    {"BW.Test1", CureBWTest1},
    {"DoomsDay.733", CureDoomsDay733},
    {"DoomsDay.715", CureDoomsDay715},
    {"FaxFree.2722", CureFaxFree, NamedCureHosts::DOS_SCANNER},
    {"BadSectors", ReportBadSectors, NamedCureHosts::DOS_SCANNER},
    {"Finnish.709.A", ReportFinnish709, NamedCureHosts::DOS_SCANNER},
};

}  // namespace

// The span owns nothing, but the array behind it lasts as long as the program.
std::span<const NamedCureEntry> NamedCureTable() { return ROWS; }

}  // namespace kavalon
