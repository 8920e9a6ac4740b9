/*
 * Makes pairs of disk images: one whose first sector or volume start looks taken over by a boot
 * virus, and one as it should be after the cure. For a cure case the original sector is copied to
 * its hiding place, an encoder may alter that copy, and address bytes and a pattern go into the
 * infected sector. A special case writes its own bytes over the first sector instead. The hidden
 * copy remains in both images of a pair, so a cure is not expected to wipe it.
 */
#include "tests/support/boot/boot_cure_cases.h"

namespace kavalon {
namespace {

void KeepJumpAndLoader(ByteSpan infected, ByteSpan saved) {
  const Bytes original = saved.Sub(0, SECTOR_SIZE).ToBytes();
  // Bytes 0 to 1 and 54 to 91 end up in a row at 6 to 45 of the copy. The infected sector loses
  // them, and the case's address bytes and pattern start fall within the second gap.
  saved.Put(6, ByteView(original).Sub(0, 2));
  saved.Put(8, ByteView(original).Sub(54, 38));
  infected.Sub(0, 2).Fill(0x90);
  infected.Sub(54, 38).Fill(0x90);
}

template <size_t Start>
void KeepUnderRotatingKey(ByteSpan infected, ByteSpan saved) {
  // The key is stored at 70, before the 41 bytes it covers, and turns by one bit for each: 0x96,
  // 0x2D, 0x5A and so on. The bytes have to be read before the fill below wipes them.
  uint8_t key = 0x96;
  saved.SetU8(70, key);
  for (size_t i = 0; i < 41; ++i, key = RotateByteLeft(key, 1))
    saved.SetU8(71 + i, infected.U8(Start + i) ^ key);
  infected.Sub(Start, 41).Fill(0x90);
  // In a diskette's boot sector this word counts the sectors. It loses a track of 18, so 2880
  // would become 2862, and the cure has to put that right as well. The variant that starts at 0 is
  // used on a hard disk, whose first sector has no such field.
  if (Start != 0) infected.SetU16(19, infected.U16(19) - 18);
}

void KeepUnderFallingKey(ByteSpan /*infected*/, ByteSpan saved) {
  // Offset 2071 is byte 23 of the fifth sector from here, which is why the encoder is handed more
  // than one sector. Being outside the loop's range, that byte stays the same throughout. Of 256 -
  // i the low byte counts: 0 for the first byte, 255 for the second.
  for (size_t i = 0; i < SECTOR_SIZE; ++i) saved.SetU8(i, saved.U8(i) ^ (256 - i) ^ saved.U8(2071));
}

template <uint8_t Key>
void KeepXored(ByteSpan /*infected*/, ByteSpan saved) {
  // The same operation with the same key undoes it.
  for (uint8_t& byte : saved.Sub(0, SECTOR_SIZE)) byte ^= Key;
}

void KeepLeadingCode(ByteSpan infected, ByteSpan saved) {
  // The copy is good for its first 77 bytes alone; the remainder is still in the infected sector.
  // A cure that copied the whole sector back would fill it with zeros.
  saved.Sub(77, SECTOR_SIZE - 77).Fill(0);
  infected.Sub(0, 77).Fill(0x90);
}

// Addresses are head, cylinder, sector.
const CureCase CURE_CASES[] = {
    {LOCATOR, 6, 'A', GEOMETRY_360, {1, 30, 4}, {{6, 1}, {8, 30}, {7, 4}}},
    {LOCATOR, 7, 'C', SMALL_HARD_DISK, {0, 3, 9}, {{30, 3}, {31, 2}}},
    {LOCATOR, 8, 'A', GEOMETRY_360, {1, 0, 3}, {{14, 3}}},
    {LOCATOR, 9, 'C', SMALL_HARD_DISK, {2, 5, 11}, {{6, 2}, {5, 5}, {4, 11}}},
    {LOCATOR, 11, 'C', DISK_OF_MANY_CYLINDERS, {1, 258, 5}, {{45, 1}, {43, 2}, {42, 0x45}}},
    {LOCATOR, 12, 'A', GEOMETRY_360, {1, 39, 6}, {{39, 1}, {40, 39}}},
    {LOCATOR, 13, 'A', GEOMETRY_360, {1, 20, 2}, {{9, 20}, {8, 2}}},
    {LOCATOR, 14, 'C', SMALL_HARD_DISK, {0, 7, 13}, {{9, 7}, {8, 13}}},
    {LOCATOR, 15, 'A', GEOMETRY_360, {1, 33, 5}, {{64, 33}}},
    {LOCATOR, 18, 'C', SMALL_HARD_DISK, {3, 4, 5}, {{110, 3}, {109, 4}, {108, 5}}},
    {LOCATOR, 22, 'C', DISK_OF_MANY_CYLINDERS, {1, 257, 6}, {{80, 1}, {77, 0x44}, {78, 1}}},
    {LOCATOR, 25, 'C', SMALL_HARD_DISK, {2, 9, 16}, {{176, 2}, {4, 9}, {171, 17}}},
    {LOCATOR, 27, 'A', GEOMETRY_360, {1, 39, 9}, {}},
    {LOCATOR, 27, 'A', GEOMETRY_1440, {1, 79, 18}, {}},
    {LOCATOR, 34, 'A', GEOMETRY_360, {1, 0, 3}, {}},
    {LOCATOR, 34, 'A', GEOMETRY_1440, {1, 0, 14}, {}},
    {LOCATOR, 35, 'A', GEOMETRY_720, {1, 0, 5}, {}},
    {LOCATOR, 36, 'C', SMALL_HARD_DISK, {1, 2, 3}, {{445, 1}, {444, 2}, {443, 3}}},

    {VOLUME_CURE, 3, 'C', SMALL_HARD_DISK, {0, 0, 12}, {}},
    {VOLUME_CURE, 4, 'C', SMALL_HARD_DISK, {3, 11, 2}, {{76, 3}, {74, 11}, {73, 2}}},
    {VOLUME_CURE, 5, 'A', GEOMETRY_360, {1, 14, 1}, {{505, 4}, {506, 1}}},
    {VOLUME_CURE, 5, 'C', SMALL_HARD_DISK, {1, 0, 6}, {{505, 4}, {506, 0}}},
    {VOLUME_CURE,
     23,
     'C',
     DISK_OF_MANY_CYLINDERS,
     {1, 259, 7},
     {{89, 0x10}, {90, 0x7D}, {98, 0x1C}, {99, 0x84}, {300, 0x42}, {301, 3}, {303, 1}}},

    {FIRST_SECTOR_CURE, 19, 'C', SMALL_HARD_DISK, {2, 0, 7}, {{117, 2}, {114, 7}}, KeepXored<0x2E>},
    {FIRST_SECTOR_CURE, 20, 'A', GEOMETRY_360, {1, 8, 3}, {{82, 1}, {79, 8}, {78, 3}}, KeepJumpAndLoader, 60},
    {FIRST_SECTOR_CURE,
     21,
     'A',
     GEOMETRY_1440,
     {1, 79, 2},
     {{93, 1}, {90, 79}, {89, 2}},
     KeepUnderRotatingKey<62>,
     70},
    {FIRST_SECTOR_CURE,
     21,
     'C',
     SMALL_HARD_DISK,
     {3, 11, 4},
     {{31, 3}, {28, 11}, {27, 4}},
     KeepUnderRotatingKey<0>,
     8},
    {FIRST_SECTOR_CURE,
     24,
     'C',
     SMALL_HARD_DISK,
     {2, 6, 10},
     {{75, 2}, {74, 6}, {76, 10}},
     KeepUnderFallingKey},
    {FIRST_SECTOR_CURE, 26, 'C', SMALL_HARD_DISK, {2, 0, 5}, {{43, 2}, {39, 5}}, KeepLeadingCode, 50},
    {FIRST_SECTOR_CURE, 28, 'A', GEOMETRY_360, {1, 0, 3}, {}},
    {FIRST_SECTOR_CURE, 28, 'C', SMALL_HARD_DISK, {0, 4, 9}, {{325, 4}, {324, 9}}},
    {FIRST_SECTOR_CURE, 29, 'A', GEOMETRY_360, {1, 0, 4}, {{12, 4}}},
    {FIRST_SECTOR_CURE, 29, 'C', SMALL_HARD_DISK, {0, 0, 4}, {{12, 4}}},
    {FIRST_SECTOR_CURE, 30, 'C', SMALL_HARD_DISK, {0, 0, 15}, {{367, 15}}},
    {FIRST_SECTOR_CURE, 32, 'C', SMALL_HARD_DISK, {0, 0, 2}, {}, KeepXored<0xFF>},
    {FIRST_SECTOR_CURE, 33, 'C', SMALL_HARD_DISK, {0, 0, 8}, {}},
    {FIRST_SECTOR_CURE, 33, 'A', GEOMETRY_360, {1, 0, 7}, {{3, 7}}},
};

// Only the bytes that the checks look at; everything around them is noise.
void PutInvisibleMan(ByteSpan record) {
  constexpr uint8_t START = 0x20;
  constexpr uint8_t KEY = 0x6B;
  record.Sub(0, START).Fill(0);
  // The start and the key stand unencrypted at 11 and 12, where they can be read before anything
  // is decoded.
  record.Put(9, Bytes{0x80, 0x74, START, KEY});
  record.Put(START, Bytes{0x36, 0x83, 0x2E, 0x13, 0x04, 0x04, 0xCD, 0x12, 0xB1, 0x06,
                          0xD3, 0xE0, 0x8E, 0xC0, 0x06, 0xB8, 0x66, 0x00, 0x50, 0xB8});
  // Sector 5, cylinder 11, a zero and head 3, matching the place of the copy in the table below.
  // Written before the loop, because 98 to 101 lie within the encrypted stretch from 32 to 131.
  record.Put(98, Bytes{5, 11, 0, 3});
  for (uint8_t& byte : record.Sub(START, 100)) byte ^= KEY;
}

template <int KeyStep>
void PutHareKrsna(ByteSpan record) {
  constexpr uint8_t PATTERN[] = {0xFB, 0xCD, 0x12, 0x2D, 0x09, 0x00, 0xB1, 0x06, 0xD3,
                                 0xE0, 0x8E, 0xC0, 0xB4, 0x08, 0xB2, 0x80, 0xCD, 0x13};
  record.Sub(0, 0x1A).Fill(0);
  // A boot sector is loaded at 0x7C00, so this is the address of the encoded bytes at 0x1A.
  record.SetU16(6, 0x7C1A);
  // Under a subtraction when the key falls, and an exclusive or when it rises.
  for (int i = 0; i < 18; ++i) {
    // For the second byte, 0xCD, the rising key is 0x3E and gives 0xF3; the falling one is 0x3C,
    // and the sum 0x109 is stored as 0x09.
    const int key = 0x3D + KeyStep * i;
    record.SetU8(0x1A + i, KeyStep < 0 ? PATTERN[i] + key : PATTERN[i] ^ key);
  }
}

constexpr SpecialCase SPECIAL_CASES[] = {
    {"InvisibleMan", PutInvisibleMan, {3, 11, 5}, "Invisible-Man virus was found."},
    {"HareKrsnaRisingKey", PutHareKrsna<+1>, {2, 12, 17}, "  Found HareKrsna Virus."},
    {"HareKrsnaFallingKey", PutHareKrsna<-1>, {2, 12, 17}, "  Found HareKrsna Virus."},
};

}  // namespace

std::vector<CureCase> CureCases() { return {std::begin(CURE_CASES), std::end(CURE_CASES)}; }

std::vector<SpecialCase> SpecialCases() { return {std::begin(SPECIAL_CASES), std::end(SPECIAL_CASES)}; }

// The same id goes into both halves, so the record works for either kind of drive.
BootCureRecord ByLocator(uint16_t id) { return {.diskette = {0, 0, 1, id}, .hardDisk = {0, 0, 1, id}}; }

BootCureRecord RecordOf(const CureCase& test) {
  return test.kind == LOCATOR ? ByLocator(test.id) : BootCureRecord{.bootCureId = test.id};
}

InfectedDisk Infect(const CureCase& test) {
  TestDisk disk(test.letter, test.geometry);
  const ByteSpan infected = test.kind == VOLUME_CURE ? disk.VolumeStart() : disk.First();
  const Bytes original = infected.ToBytes();
  // Comes first, while the sector is still as it was.
  disk.At(test.saved).Put(0, original);
  if (test.encode != nullptr) test.encode(infected, disk.At(test.saved, 6));
  // Must follow the encoder, which may fill the very bytes that are poked. The addresses are in
  // the BIOS's form: for locator 11, cylinder 258 is 0x102, so 2 goes into one byte and the upper
  // bits join sector 5 as 0x45.
  for (const Poke& poke : test.pokes) infected.SetU8(poke.offset, poke.value);
  Mark(infected, "Virus", test.patternOffset);
  Bytes cured = disk.image;
  // The original goes back at the same distance from the start of the image, which differs between
  // a volume and a first sector.
  ByteSpan(cured).Put(infected.data() - disk.image.data(), original);
  return {disk, cured};
}

InfectedDisk Infect(const SpecialCase& test) {
  TestDisk disk('C', SMALL_HARD_DISK);
  // A cylinder behind the partition, which the BIOS does not count.
  disk.image.resize(disk.image.size() + 4 * 17 * SECTOR_SIZE);
  // Follows the resize, which may move the image. Some copies lie in cylinder 12, which exists
  // only through the added 4 heads of 17 sectors.
  disk.At(test.saved).Put(0, disk.First());
  // Taken after the copy is hidden but before the infection, so it already is the expected result.
  const Bytes cured = disk.image;
  test.infect(disk.First());
  return {disk, cured};
}

}  // namespace kavalon
