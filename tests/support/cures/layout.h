// What the makers of the cure specimens lay their files out with.
#pragma once

#include <deque>
#include <initializer_list>

#include "engine/scan/opcodes.h"
#include "tests/support/cures/cure_specimens.h"

namespace kavalon::specimens {

// Offsets in an EXE header.
enum Field {
  LAST_PAGE = 2,
  PAGES = 4,
  RELOCATIONS = 6,
  PARAGRAPHS = 8,
  MIN_ALLOC = 10,
  MAX_ALLOC = 12,
  SS = 14,
  SP = 16,
  CHECKSUM = 18,
  IP = 20,
  CS = 22,
  RELOCATION_TABLE = 24
};

constexpr int HEADER_PARAGRAPHS = 4;
// Room for all that is kept at a distance from the end, for the viruses whose length the record gives.
constexpr int ANY_LENGTH = 7008;

// A host with noise appended. The Take operations give a part of the host and spoil it in the infected
// file, so that only a cure that puts it back passes.
class Layout : public CureSpecimen {
 public:
  int Host() const { return original.size(); }
  int End() const { return infected.size(); }
  int Entry() const { return Host() + entryOffset; }
  ByteSpan At(int position, size_t count = ByteView::ALL) { return ByteSpan(infected).Sub(position, count); }
  ByteSpan Tail(int distance, size_t count = ByteView::ALL) { return At(End() - distance, count); }

  // Makes the routine the whole cure, for either kind of program.
  Layout& AsWholeCure();
  // Spoils the record's virus length.
  void LeaveLengthToRoutine();
  // In both files.
  void SetHostBytes(int position, ByteView bytes);

  // ---- COM files

  // A jump to Entry() takes their place.
  Bytes TakeStart(int count);
  // Has the record read so many bytes of noise, which are returned, and write so many back.
  ByteSpan ReadByRecord(int readCount, int writeCount);
  // The same with the host's start in them, after so many other bytes.
  ByteSpan KeepByRecord(int count, int lead = 0, int spare = 0);
  // Makes the routine the one that runs before the read, which is from the start of the file.
  Layout& AsLocator(int count);

  // ---- EXE files

  // CS and IP are left pointing at Entry().
  int Take(Field field);
  Bytes Take(std::initializer_list<Field> fields);
  Bytes TakeHeader();
  // Adds to a field of the infected file.
  void Raise(Field field, int amount);
  // Keeps the fields where the record's distances find them. Returns the place: CS, IP, SS, SP.
  ByteSpan KeepWordsByRecord(std::initializer_list<Field> fields = {CS, IP, SS, SP});

  int entryOffset = 0;
};

class Collection {
 public:
  explicit Collection(HostSize size) : size_(size) {}

  // The record names the id as the routine that runs after the read. 0 takes the collection's host size.
  Layout& Com(int id, int virusLength = ANY_LENGTH, int hostLength = 0);
  // The record names the id as the header routine.
  Layout& Exe(int id, int virusLength = ANY_LENGTH, int hostLength = 0);
  // For an EXE file that has to stay within one segment.
  int ComLength() const;

  std::vector<CureSpecimen> Finish() const { return {layouts_.begin(), layouts_.end()}; }

 private:
  Layout& Add(int id, int virusLength, int hostLength);

  HostSize size_;
  std::deque<Layout> layouts_;
};

// A row of a family whose members differ in one number.
struct Member {
  int id;
  int value;
};
using Members = std::initializer_list<Member>;

Bytes Words(std::initializer_list<int> words);

// ---- Encoders

void XorBytes(ByteSpan bytes, int key, int step = 0);
void AddToBytes(ByteSpan bytes, int amount);
void XorWords(ByteSpan bytes, int key);
void AddToWords(ByteSpan bytes, int amount);
// The word at every byte offset below the count.
void XorOverlappingWords(ByteSpan bytes, int count, int key);
// The key moves before each byte: up when the direction is COUNT_UP, else down.
constexpr int COUNT_UP = 0x40;
constexpr int DIRECTIONS[] = {COUNT_UP, 0x48};
void XorRunningKey(ByteSpan bytes, int key, int direction);

// ---- The families

void AddWholeCures(Collection& all);
void AddKeptHeaders(Collection& all);
void AddEncodedHeaders(Collection& all);
void AddPlainStarts(Collection& all);
void AddEncodedStarts(Collection& all);

}  // namespace kavalon::specimens
