// An inert disk for each boot cure that fetches a saved sector, and for each built-in partition check.
#pragma once

#include <vector>

#include "tests/support/boot/boot_rig.h"

namespace kavalon {

constexpr DiskGeometry DISK_OF_MANY_CYLINDERS = {260, 2, 8};

// Turns the plain copy of the original, which is the first of the saved sectors, into what the virus keeps.
using Encoder = void (*)(ByteSpan infected, ByteSpan saved);
struct Poke {
  size_t offset;
  uint8_t value;
};

enum CaseKind { LOCATOR, FIRST_SECTOR_CURE, VOLUME_CURE };

struct CureCase {
  CaseKind kind;
  uint16_t id;
  char letter;
  DiskGeometry geometry;
  SectorAddress saved;
  std::vector<Poke> pokes;
  Encoder encode = nullptr;
  size_t patternOffset = 200;
};

struct SpecialCase {
  const char* title;
  void (*infect)(ByteSpan record);
  SectorAddress saved;
  const char* reportLine;
};

struct InfectedDisk {
  TestDisk disk;
  Bytes cured;  // the image as the cure must leave it
};

std::vector<CureCase> CureCases();
std::vector<SpecialCase> SpecialCases();

BootCureRecord ByLocator(uint16_t id);
BootCureRecord RecordOf(const CureCase& test);

// It bears the mark "Virus".
InfectedDisk Infect(const CureCase& test);
InfectedDisk Infect(const SpecialCase& test);

}  // namespace kavalon
