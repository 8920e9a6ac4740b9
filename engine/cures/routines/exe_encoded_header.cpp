// EXE header routines for viruses that keep the host's header, or words of it, under a cipher.

#include "engine/cures/ciphers.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// The routines below load and decode without checking each read, and this closing step reports the
// state of the cure for them. The KeptWords argument gives the byte offset of each wanted word
// within the decoded bytes.
bool Take(Cure& cure, ByteView decoded, const KeptWords& kept) {
  TakeKeptWords(cure.cureHeader, decoded, kept);
  return cure.Ok();
}

// ---- The whole header

bool DecodeLengthAndHeader(Cure& cure) {
  // One key covers both pieces. Only the first of the two words at distance 1725 is used; it is
  // the host's length, so a file of 11813 bytes with a decoded 10000 has a virus of 1813 bytes.
  const uint16_t key = WordBeforeEnd(cure, 1813);
  cure.exeDescriptor.virusLength = cure.Length() - XorWords(LoadBeforeEnd(cure, 1725, 4), key).U16(0);
  cure.cureHeader = ExeHeader::Parse(XorWords(LoadBeforeEnd(cure, 1697, 32), key));
  return cure.Ok();
}

bool DecodeInvertedHeader(Cure& cure) {
  // Only the first 24 bytes of the header are replaced, and whatever lies behind them keeps its
  // present value.
  cure.cureHeader.Put(0, InvertBytes(LoadBeforeEnd(cure, 3898, 24)));
  return cure.Ok();
}

// ---- Under a byte key

ByteView LoadXored(Cure& cure, int keyDistance, int distance, int count) {
  return XorBytes(LoadBeforeEnd(cure, distance, count), ByteBeforeEnd(cure, keyDistance));
}

template <int Distance>
bool DecodeByLastByte(Cure& cure) {
  // The key is the very last byte of the file, whatever the distance of the words.
  return Take(cure, LoadXored(cure, 1, Distance, 11), IP_CS_SP_SS);
}

bool DecodeChecksumAndEntry(Cure& cure) {
  // The words are the last six bytes of the file: the checksum, then IP, then CS.
  return Take(cure, LoadXored(cure, 130, 6, 6), {.ip = 2, .cs = 4, .checksum = 0});
}

bool DecodeWordsOfFixedLengthVirus(Cure& cure) {
  // The length is a constant for this virus and replaces the value in the descriptor.
  cure.exeDescriptor.virusLength = 1600;
  return Take(cure, LoadXored(cure, 1596, 1428, 12), IP_CS_SS_SP);
}

bool DecodeEntryAndStackKeptApart(Cure& cure) {
  // The entry and the stack lie in two places but share the key at distance 18. Each call names
  // only its own pair of words, and the stack is taken only if the entry succeeded.
  return Take(cure, LoadXored(cure, 18, 1175, 4), {.ip = 0, .cs = 2}) &&
         Take(cure, LoadXored(cure, 18, 30, 4), {.ss = 2, .sp = 0});
}

bool DecodeBySteppingKey(Cure& cure) {
  // The first key is the byte at distance 5, and the byte at distance 4 is the step by which it
  // changes from one byte to the next. The offsets used afterwards are those of a plain EXE
  // header, as the decoded bytes are its first 24.
  const ByteView header =
      XorBytesStepping(LoadBeforeEnd(cure, 117, 24), ByteBeforeEnd(cure, 5), ByteBeforeEnd(cure, 4));
  return Take(cure, header, {.ip = 20, .cs = 22, .ss = 14, .sp = 16});
}

bool DecodeByCountdown(Cure& cure) {
  // The key needs no read: it starts at 10 and falls by one, so the last of the ten bytes is
  // decoded with 1.
  return Take(cure, XorBytesStepping(LoadBeforeEnd(cure, 149, 10), 10, -1), SS_SP_CHECKSUM_IP_CS);
}

template <int Distance>
bool DecodeByCountingKey(Cure& cure) {
  return Take(cure, CountingKeyBody(cure, Distance),
              {.ip = 126, .cs = 128, .ss = 130, .sp = 121, .fromPsp = true});
}

bool DecodeByEarlierBytes(Cure& cure) {
  auto bytes = cure.BytesAt<12>(cure.End() - 801);
  // Each byte was XORed with the encoded byte two places before it, so the loop runs from the end,
  // while that one is still encoded. Stored bytes 0x12, 0x34, 0x56 give 0x56 ^ 0x12 = 0x44 for the
  // third. The first two bytes stay encoded, and no word is taken from them.
  for (size_t i = bytes.size() - 1; i >= 2; --i) bytes[i] ^= bytes[i - 2];
  cure.cureHeader.minimumAllocation -= 131;
  return Take(cure, bytes, {.ip = 8, .cs = 10, .ss = 2, .sp = 4});
}

// ---- Under a word key

// Both places are counted from the entry point. The words follow one another from FirstWord on.
template <int KeyOffset, int Offset, int FirstWord>
bool DecodeAfterEntry(Cure& cure) {
  // The entry point is computed while the header still holds the virus's CS and IP. Take
  // overwrites them at the end.
  const int64_t entry = cure.cureHeader.EntryPoint();
  const ByteView decoded = XorWords(cure.ReadIntoBuffer(entry + Offset, 12), cure.WordAt(entry + KeyOffset));
  // FirstWord is an offset in bytes, not in words. Row 163 passes 1 because the host's words start
  // in the middle of an encoded word, so decoding has to begin one byte before them.
  return Take(cure, decoded.Sub(FirstWord), IP_CS_SS_SP);
}

constexpr KeptWords CS_IP_SP = {.ip = 2, .cs = 0, .sp = 4};
constexpr KeptWords CS_IP_SP_SS = {.ip = 2, .cs = 0, .ss = 6, .sp = 4};

// Kept also decides what stays untouched: with CS_IP_SP the header keeps the SS it has. Row 259
// decodes eight bytes and takes three words from offset 1 on.
template <int KeyDistance, int Distance, int Count, int FirstWord, const KeptWords& Kept>
bool DecodeByAddedKey(Cure& cure) {
  const ByteView decoded = AddToWords(LoadBeforeEnd(cure, Distance, Count), WordBeforeEnd(cure, KeyDistance));
  return Take(cure, decoded.Sub(FirstWord), Kept);
}

bool DecodeBySwappedKey(Cure& cure) {
  // The byte farther from the end becomes the high half, the reverse of an ordinary word read:
  // bytes 0x12, 0x34 in the file give the key 0x1234, not 0x3412.
  const uint16_t key = ByteBeforeEnd(cure, 821) << 8 | ByteBeforeEnd(cure, 820);
  return Take(cure, XorWords(LoadBeforeEnd(cure, 645, 8), key), CS_IP_SP_SS);
}

bool DecodeOverlappingWords(Cure& cure) {
  return Take(cure, XorOverlappingWordsWith(LoadBeforeEnd(cure, 123, 10), 10, 0x7776), SS_SP_CHECKSUM_IP_CS);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {14, DecodeBySteppingKey},
    {28, DecodeLengthAndHeader},
    {94, DecodeByLastByte<567>},
    {96, DecodeByLastByte<628>},
    {97, DecodeByLastByte<639>},
    {98, DecodeByLastByte<486>},
    {99, DecodeByLastByte<469>},
    {101, DecodeByLastByte<524>},
    {103, DecodeByLastByte<494>},
    {104, DecodeByLastByte<1516>},
    {140, DecodeChecksumAndEntry},
    {161, DecodeAfterEntry<24, 811, 0>},
    {163, DecodeAfterEntry<19, 426, 1>},
    {168, DecodeWordsOfFixedLengthVirus},
    {222, DecodeByEarlierBytes},
    {227, DecodeInvertedHeader},
    {245, DecodeByCountdown},
    {249, DecodeByCountingKey<688>},
    {251, DecodeByCountingKey<692>},
    {257, DecodeByAddedKey<738, 592, 10, 1, CS_IP_SP_SS>},
    {258, DecodeBySwappedKey},
    {259, DecodeByAddedKey<784, 637, 8, 1, CS_IP_SP>},
    {260, DecodeByAddedKey<790, 641, 6, 0, CS_IP_SP>},
    {274, DecodeEntryAndStackKeptApart},
    {278, DecodeOverlappingWords},
};
// clang-format on

}  // namespace

CureFamily EncodedHeaderRoutines() { return ROWS; }

}  // namespace kavalon
