// How the engine behaves in each of its three hosts. Setup loads the data file as the DOS scanner does.
#pragma once

#include "engine/host.h"

namespace kavalon {

// Both scanners use this text for a failed integrity check and for a wrong marker alike, so their
// users cannot tell the two apart. The monitor has a separate text for each.
constexpr std::string_view INTEGRITY_FAILURE_TEXT = "Integrity checking failure, Cannot continue!";

// The designated initialisers must stay in the order in which HostProfile declares its members, or
// the file does not compile. This profile has the highest cure ids of the three, 278 and 36, and
// alone sets retriesShortWindow and readsBeyondEndOfFile.
inline constexpr HostProfile DOS_SCANNER_PROFILE = {
    .namedCureRun = NamedCureRun::EVERY_ROW,
    .keptOverCure = KeptOverCure::ATTRIBUTES_AND_TIME,
    .virusDataLoad = VirusDataLoad::BY_PURPOSE,
    .loaderTexts = {.noMemory = "Insufficient memory to load Virus Database",
                    .openFailed = "Unable to open virus data file.",
                    .readFailed = "Unable to read from virus datafile.",
                    .integrityFailed = INTEGRITY_FAILURE_TEXT,
                    .markerMismatch = INTEGRITY_FAILURE_TEXT},
    .unknownVirusName = "unknown",
    .corruptFileText = "File is corrupted.",
    .lastCureId = 278,
    .lastBootCureId = 36,
    .retriesShortWindow = true,
    .usesSearchLinks = false,
    .searchesInScanBuffer = false,
    .readsBeyondEndOfFile = true,
};

// The first three loader texts begin with a line break, which the other profiles leave out; the
// integrity text has none. Only here is usesSearchLinks set, and only here is lastBootCureId 0.
inline constexpr HostProfile WINDOWS_SCANNER_PROFILE = {
    .namedCureRun = NamedCureRun::UNTIL_CHANGED,
    .keptOverCure = KeptOverCure::ATTRIBUTES,
    .virusDataLoad = VirusDataLoad::FILE_TABLES,
    .loaderTexts = {.noMemory = "\nInsufficient memory to load Virus Database",
                    .openFailed = "\nUnable to open virus data file.",
                    .readFailed = "\nUnable to read from virus datafile.",
                    .integrityFailed = INTEGRITY_FAILURE_TEXT,
                    .markerMismatch = INTEGRITY_FAILURE_TEXT},
    .unknownVirusName = "unknown",
    .corruptFileText = "File is corrupted.",
    .lastCureId = 276,
    .lastBootCureId = 0,
    .retriesShortWindow = false,
    .usesSearchLinks = true,
    .searchesInScanBuffer = false,
    .readsBeyondEndOfFile = false,
};

// Its unknownVirusName has a capital letter, unlike the scanners', so an exact comparison with one
// profile's name fails for the other. Its corruptFileText speaks of the data file, where the
// scanners' speaks only of a file. It shares lastCureId 276 with the Windows scanner, and alone
// sets searchesInScanBuffer.
inline constexpr HostProfile MONITOR_PROFILE = {
    .namedCureRun = NamedCureRun::UNTIL_FOUND,
    .keptOverCure = KeptOverCure::NOTHING,
    .virusDataLoad = VirusDataLoad::RESIDENT,
    .loaderTexts = {.noMemory = "Insufficient Memory to load virus data file.",
                    .openFailed = "Unable to open virus data file.",
                    .readFailed = "Unable to read from virus data file.",
                    .integrityFailed = "Improper virus data file - integrity checksum mismatch.",
                    .markerMismatch = "Improper virus data file - validity string mismatch."},
    .unknownVirusName = "Unknown",
    .corruptFileText = "Improper virus data file - file corruption.",
    .lastCureId = 276,
    .lastBootCureId = 35,
    .retriesShortWindow = false,
    .usesSearchLinks = false,
    .searchesInScanBuffer = true,
    .readsBeyondEndOfFile = false,
};

}  // namespace kavalon
