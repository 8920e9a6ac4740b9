/*
 * Builds pairs of files, a host and the same host with noise appended, along with the record that
 * should turn the second into the first. Collection makes a pair and fills in the record, and
 * Layout then moves parts of the host elsewhere. Values are taken from the untouched original and
 * spoiled in the infected file, so changes to the host and to entryOffset have to come before
 * anything is taken. The encoders at the end work in place on spans of the infected file.
 */
#include "tests/support/cures/layout.h"

namespace kavalon::specimens {
namespace {

constexpr int HEADER_SIZE = 28;
// Clear of every place that a routine looks at.
constexpr int RECORD_DISTANCE = 6500;
// Stands in for a length or an offset that the routine has to work out, so that a cure relying on
// the record fails.
constexpr int WRONG_VALUE = 77;

void SetPageFields(ByteSpan file) {
  // For 3001 bytes these are 441 and 6. A full last page counts as 0, so 4096 bytes give 0 and 8.
  file.SetU16(LAST_PAGE, file.size() % 512);
  file.SetU16(PAGES, (file.size() + 511) / 512);
}

}  // namespace

Layout& Layout::AsWholeCure() {
  record = {.exeRoutineId = id, .comRoutineId = id};
  return *this;
}

void Layout::LeaveLengthToRoutine() {
  record.exeDescriptor.virusLength = record.comDescriptor.virusLength = WRONG_VALUE;
}

void Layout::SetHostBytes(int position, ByteView bytes) {
  // Writes over the infected file too, so a call after Take would undo the spoiling.
  ByteSpan(original).Put(position, bytes);
  At(position).Put(0, bytes);
}

Bytes Layout::TakeStart(int count) {
  XorBytes(At(0, count), 0x5A);
  // The jump covers three bytes whatever the count, so the count has to be at least 3. Its operand
  // is counted from the end of the jump: an entry at 3001 gives 2998.
  At(0).SetU8(0, opcode::JMP_NEAR);
  At(0).SetU16(1, Entry() - 3);
  return ByteView(original).Sub(0, count).ToBytes();
}

ByteSpan Layout::ReadByRecord(int readCount, int writeCount) {
  ComCureDescriptor& descriptor = record.comDescriptor;
  descriptor.seekOrigin = SeekOrigin::END;
  descriptor.seekOffset = -RECORD_DISTANCE;
  descriptor.readCount = readCount;
  descriptor.writeCount = writeCount;
  return Tail(RECORD_DISTANCE, readCount);
}

ByteSpan Layout::KeepByRecord(int count, int lead, int spare) {
  // With a lead of 1, a count of 3 and a spare of 1, five bytes are read and the host's start is
  // at 1 to 3 of them.
  const ByteSpan kept = ReadByRecord(lead + count + spare, count);
  kept.Put(lead, TakeStart(count));
  return kept;
}

Layout& Layout::AsLocator(int count) {
  // Replaces the whole descriptor, so this comes before ReadByRecord or KeepByRecord. Only the
  // virus length is carried over.
  record.comDescriptor = {.preRoutineId = id,
                          .seekOffset = -WRONG_VALUE,
                          .readCount = static_cast<uint16_t>(count),
                          .writeCount = static_cast<uint16_t>(count),
                          .virusLength = record.comDescriptor.virusLength};
  return *this;
}

int Layout::Take(Field field) {
  const int value = ByteView(original).U16(field);
  // An IP above 15 tells the entry point from the start of its segment.
  const int cs = Entry() / 16 - HEADER_PARAGRAPHS - 2;
  const int ip = Entry() % 16 + 32;
  // An entry at 3001 gives CS 181 and IP 41, and (181 + 4) * 16 + 41 is 3001 again. The two only
  // work as a pair.
  At(0).SetU16(field, field == CS ? cs : field == IP ? ip : value ^ 0x5A5A);
  return value;
}

Bytes Layout::Take(std::initializer_list<Field> fields) {
  Bytes words;
  for (const Field field : fields) AppendU16(words, Take(field));
  return words;
}

Bytes Layout::TakeHeader() {
  // The signature and the page fields in front of this stay as they are.
  XorBytes(At(RELOCATIONS, HEADER_SIZE - RELOCATIONS), 0x11);
  return ByteView(original).Sub(0, HEADER_SIZE).ToBytes();
}

void Layout::Raise(Field field, int amount) { AddToWords(At(field, 2), amount); }

ByteSpan Layout::KeepWordsByRecord(std::initializer_list<Field> fields) {
  ExeCureDescriptor& descriptor = record.exeDescriptor;
  const auto keep = [this](Field field, uint16_t& distance, int offset) {
    distance = RECORD_DISTANCE - offset;
    Tail(distance).SetU16(0, Take(field));
  };
  for (const Field field : fields) {
    if (field == CS) keep(CS, descriptor.csDistance, 0);
    if (field == IP) keep(IP, descriptor.ipDistance, 2);
    if (field == SS) keep(SS, descriptor.ssDistance, 4);
    if (field == SP) keep(SP, descriptor.spDistance, 6);
  }
  // Each word has a fixed slot, so one that was not asked for leaves noise in its place.
  return Tail(RECORD_DISTANCE, 8);
}

int Collection::ComLength() const {
  if (size_ == HostSize::LARGE) return 40003;
  return size_ == HostSize::SMALL ? 3001 : 4096;
}

Layout& Collection::Add(int id, int virusLength, int hostLength) {
  // A deque does not move its elements when it grows at the end, so references handed out earlier
  // stay good.
  Layout& layout = layouts_.emplace_back();
  layout.id = id;
  // The seed depends on the id and host size alone, so specimens that share both start from the
  // same noise.
  layout.infected = Noise(hostLength + virusLength, id * 4 + static_cast<int>(size_));
  layout.original = layout.At(0, hostLength).ToBytes();
  return layout;
}

Layout& Collection::Com(int id, int virusLength, int hostLength) {
  Layout& layout = Add(id, virusLength, hostLength != 0 ? hostLength : ComLength());
  layout.record.comDescriptor.virusLength = virusLength;
  layout.record.comDescriptor.postRoutineId = id;
  return layout;
}

Layout& Collection::Exe(int id, int virusLength, int hostLength) {
  if (hostLength == 0) hostLength = size_ == HostSize::LARGE ? 70003 : ComLength();
  Layout& layout = Add(id, virusLength, hostLength);
  layout.SetHostBytes(0, AsBytes("MZ"));
  layout.SetHostBytes(RELOCATIONS, Words({0, HEADER_PARAGRAPHS, 0x0180}));
  layout.SetHostBytes(RELOCATION_TABLE, Words({HEADER_SIZE}));
  SetPageFields(layout.original);
  // Done for each file by itself, since their lengths differ.
  SetPageFields(layout.infected);
  layout.record.exeDescriptor.virusLength = virusLength;
  layout.record.exeDescriptor.extraRoutineId = id;
  return layout;
}

Bytes Words(std::initializer_list<int> words) {
  Bytes bytes;
  for (const int word : words) AppendU16(bytes, word);
  return bytes;
}

void XorBytes(ByteSpan bytes, int key, int step) {
  for (uint8_t& byte : bytes) {
    byte ^= key;
    key += step;
  }
}

void AddToBytes(ByteSpan bytes, int amount) {
  for (uint8_t& byte : bytes) byte += amount;
}

void XorWords(ByteSpan bytes, int key) {
  for (size_t at = 0; at < bytes.size(); at += 2) bytes.SetU16(at, bytes.U16(at) ^ key);
}

void AddToWords(ByteSpan bytes, int amount) {
  for (size_t at = 0; at < bytes.size(); at += 2) bytes.SetU16(at, bytes.U16(at) + amount);
}

void XorOverlappingWords(ByteSpan bytes, int count, int key) {
  // Inner bytes are changed twice. With 0x033D the first gets 0x3D, those between get 0x3D ^ 0x03
  // = 0x3E, and the one after the last offset gets 0x03.
  for (int at = 0; at < count; ++at) XorWords(bytes.Sub(at, 2), key);
}

void XorRunningKey(ByteSpan bytes, int key, int direction) {
  const int step = direction == COUNT_UP ? 1 : -1;
  XorBytes(bytes, key + step, step);
}

}  // namespace kavalon::specimens
