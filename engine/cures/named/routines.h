// The routines of the NamedCureTable, but for the macro check.
#pragma once

#include "engine/cures/named_cure.h"

namespace kavalon {

// stealth.cpp: they hide their length.
NamedCureResult CureNatas(NamedCure& cure);
NamedCureResult CureNecropolis(NamedCure& cure);

// scattered_decryptors.cpp: their decryptor lies in pieces, joined by jumps.
NamedCureResult CureOneHalf(NamedCure& cure);
NamedCureResult CureInvisibleMan(NamedCure& cure);

// byte_ciphers.cpp: their decryptor works byte by byte, with an operation that varies.
NamedCureResult CureHaifa(NamedCure& cure);
NamedCureResult CureHareKrsna(NamedCure& cure);
NamedCureResult CureCampana(NamedCure& cure);
NamedCureResult CureTequila(NamedCure& cure);
NamedCureResult CureBWTest1(NamedCure& cure);

// word_ciphers.cpp: their decryptor XORs words.
NamedCureResult CureNoFrillsDudley(NamedCure& cure);
NamedCureResult CureMalteseAmoeba(NamedCure& cure);
NamedCureResult CureFourOn(NamedCure& cure);

// predator.cpp
NamedCureResult CurePredator(NamedCure& cure);

// v2p.cpp
NamedCureResult CureV2PxCasper(NamedCure& cure);
NamedCureResult CureV2P6(NamedCure& cure);
NamedCureResult CureV2P2(NamedCure& cure);
NamedCureResult CureV2Px1260(NamedCure& cure);

// fixed_places.cpp: all that they keep lies at fixed places.
NamedCureResult CureSysLock3551(NamedCure& cure);
NamedCureResult CureSysLock2232(NamedCure& cure);
NamedCureResult CureSysLock2764(NamedCure& cure);
NamedCureResult CureDoomsDay733(NamedCure& cure);
NamedCureResult CureDoomsDay715(NamedCure& cure);
NamedCureResult CureFaxFree(NamedCure& cure);
NamedCureResult ReportBadSectors(NamedCure& cure);
NamedCureResult ReportFinnish709(NamedCure& cure);

}  // namespace kavalon
