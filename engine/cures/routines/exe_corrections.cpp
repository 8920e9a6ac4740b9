// EXE header routines that correct one field, or the four words that the generic restore has read.

#include "engine/cures/ciphers.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

// ---- Single fields

template <int Paragraphs>
bool LowerMinimumAllocation(Cure& cure) {
  // The header field is changed directly and has 16 bits, so a value below Paragraphs would wrap
  // around.
  cure.cureHeader.minimumAllocation -= Paragraphs;
  return true;
}

template <int Paragraphs>
bool LowerMinimumAllocationIfLarger(Cure& cure) {
  // A value that is not above the limit is left alone and counts as success, so the result can
  // neither wrap nor become zero. With 19, a field of 19 stays 19 and a field of 20 becomes 1.
  return cure.cureHeader.minimumAllocation <= Paragraphs || LowerMinimumAllocation<Paragraphs>(cure);
}

// The field is a template argument, so the same code serves any 16-bit header word. The rows use
// it for the minimum allocation and for the checksum.
template <uint16_t ExeHeader::*Field, int Distance>
bool TakeField(Cure& cure) {
  cure.cureHeader.*Field = WordBeforeEnd(cure, Distance);
  return cure.Ok();
}

// The two values are neighbouring words in the file, the minimum first. The maximum is not touched
// when reading the minimum has failed.
bool TakeAllocation(Cure& cure) {
  return TakeField<&ExeHeader::minimumAllocation, 33>(cure) &&
         TakeField<&ExeHeader::maximumAllocation, 31>(cure);
}

template <int Paragraphs>
bool LowerStackSegment(Cure& cure) {
  cure.cureHeader.ss -= Paragraphs;
  return true;
}

bool RestoreSignature(Cure& cure) {
  cure.cureHeader.signature = EXE_SIGNATURE;
  return true;
}

bool ClearChecksum(Cure& cure) {
  cure.cureHeader.checksum = 0;
  return true;
}

// ---- The saved words

template <int StackParagraphs>
bool LowerSavedCsAndStackSegment(Cure& cure) {
  // The two segments are corrected in different places: CS in the words the restore has read, SS
  // in the header itself. The saved CS counts from the PSP, while an EXE header counts from the
  // load image behind it.
  cure.savedHeaderWords.cs -= PSP_PARAGRAPHS;
  return LowerStackSegment<StackParagraphs>(cure);
}

bool LowerSavedSegments(Cure& cure) {
  // Both saved segments count from the PSP, so both lose its size. IP and SP are offsets and stay
  // as they are.
  cure.savedHeaderWords.cs -= PSP_PARAGRAPHS;
  cure.savedHeaderWords.ss -= PSP_PARAGRAPHS;
  return true;
}

// Lets a cipher work on the eight bytes of CS, IP, SS and SP.
template <typename Decode>
bool DecodeSavedWords(Cure& cure, Decode decode) {
  // The words are laid out as bytes in the order CS, IP, SS, SP, at offsets 0, 2, 4 and 6, and are
  // read back from the same offsets. A cipher given here must rely on that order, and it changes
  // the bytes in place through the span.
  SavedHeaderWords& saved = cure.savedHeaderWords;
  Bytes bytes;
  for (const uint16_t word : {saved.cs, saved.ip, saved.ss, saved.sp}) AppendU16(bytes, word);
  const ByteSpan words(bytes);
  decode(words);
  saved = {.cs = words.U16(0), .ip = words.U16(2), .ss = words.U16(4), .sp = words.U16(6)};
  return cure.Ok();
}

template <int KeyDistance>
bool AddKeyToSavedWords(Cure& cure) {
  // The key is read once and captured by value. The checksum is cleared only if decoding ends with
  // the cure still in order.
  const uint16_t key = WordBeforeEnd(cure, KeyDistance);
  return DecodeSavedWords(cure, [key](ByteSpan words) { AddToWords(words, key); }) && ClearChecksum(cure);
}

bool XorSavedWords(Cure& cure, uint8_t key, size_t count) {
  // The count is in bytes and starts at CS: 4 covers CS and IP, 8 covers all four words.
  return DecodeSavedWords(cure, [=](ByteSpan words) { XorBytes(words.Sub(0, count), key); });
}

bool XorSavedEntry(Cure& cure) {
  // Decoding has to come before the PSP is subtracted, because XOR and subtraction cannot change
  // places. SS is not encoded here but is lowered too.
  return XorSavedWords(cure, ByteBeforeEnd(cure, 597), 4) && LowerSavedSegments(cure);
}

bool XorSavedWordsWithSum(Cure& cure) {
  // The key parameter has eight bits, so the sum wraps: 0xF0 and 0x20 give 0x10.
  return XorSavedWords(cure, ByteBeforeEnd(cure, 5376) + ByteBeforeEnd(cure, 5375), 8);
}

bool XorSavedWordsWithByte(Cure& cure) { return XorSavedWords(cure, ByteBeforeEnd(cure, 1553), 8); }

// This virus works on single bytes throughout, so nothing carries into a word's high byte.
bool AddKeyToSavedBytes(Cure& cure) {
  const std::optional<uint8_t> key = RequiredKeyBeforeEnd(cure, 63);
  // Without a key the routine returns false and leaves the saved words unchanged. Otherwise the
  // PSP is taken from the low bytes of CS and SS alone, so a low byte of 0x08 becomes 0xF8 and the
  // high byte keeps its value. The key is added to the first six bytes, and SP stays as read.
  return key && DecodeSavedWords(cure, [key](ByteSpan words) {
           for (const size_t segment : {0, 4}) words.SetU8(segment, words.U8(segment) - PSP_PARAGRAPHS);
           AddToBytes(words.Sub(0, 6), *key);
         });
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {2, LowerMinimumAllocation<88>},
    {9, RestoreSignature},
    {10, LowerMinimumAllocation<28>},
    {11, LowerMinimumAllocation<93>},
    {12, LowerMinimumAllocation<107>},
    {13, LowerMinimumAllocation<108>},
    {45, LowerSavedCsAndStackSegment<74>},
    {46, LowerSavedCsAndStackSegment<77>},
    {47, LowerSavedCsAndStackSegment<87>},
    {48, LowerSavedCsAndStackSegment<87>},
    {49, LowerSavedCsAndStackSegment<90>},
    {78, ClearChecksum},
    {127, TakeAllocation},
    {129, LowerStackSegment<119>},
    {131, RestoreSignature},
    {136, TakeField<&ExeHeader::minimumAllocation, 23>},
    {155, TakeField<&ExeHeader::checksum, 887>},
    {156, TakeField<&ExeHeader::checksum, 717>},
    {157, RestoreSignature},
    {160, LowerSavedSegments},
    {186, ClearChecksum},
    {197, LowerMinimumAllocation<64>},
    {198, ClearChecksum},
    {230, XorSavedEntry},
    {232, XorSavedWordsWithSum},
    {235, XorSavedWordsWithByte},
    {240, LowerMinimumAllocationIfLarger<19>},
    {241, ClearChecksum},
    {242, LowerMinimumAllocation<16>},
    {243, LowerMinimumAllocation<9>},
    {247, AddKeyToSavedBytes},
    {262, AddKeyToSavedWords<884>},
    {263, AddKeyToSavedWords<922>},
    {265, AddKeyToSavedWords<928>},
};
// clang-format on

}  // namespace

CureFamily HeaderCorrections() { return ROWS; }

}  // namespace kavalon
