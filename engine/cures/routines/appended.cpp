// Whole cures of viruses that follow their host and keep its first bytes or header words in their body.

#include "engine/cures/ciphers.h"
#include "engine/cures/routines/families.h"
#include "engine/cures/routines/steps.h"

namespace kavalon {
namespace {

bool RestoreXoredStart(Cure& cure, uint8_t key, int distance, int count, int virusLength) {
  return cure.ShortenBy(virusLength) &&
         cure.WriteLeadingBytes(XorBytes(LoadBeforeEnd(cure, distance, count), key));
}

template <int KeyDistance, int Distance, int Count, int VirusLength>
bool RestoreStartByKeptKey(Cure& cure) {
  return RestoreXoredStart(cure, ByteBeforeEnd(cure, KeyDistance), Distance, Count, VirusLength);
}

template <uint8_t Key, int Distance, int Count = Distance, int VirusLength = Distance>
bool RestoreStartByFixedKey(Cure& cure) {
  return RestoreXoredStart(cure, Key, Distance, Count, VirusLength);
}

bool RestoreStartKeptBeforeJumpTarget(Cure& cure) {
  return cure.ShortenBy(3445) && cure.WriteLeadingBytes(cure.BytesAt<3>(JumpTarget(cure) - 11));
}

// The 256 bytes before the entry are a table in which each decoded byte picks the key of the next.
ByteView LoadTableKeyedBody(Cure& cure, int64_t entry, int count) {
  const ByteSpan body = cure.ReadIntoBuffer(entry - 256, count);
  uint8_t key = body.U8(0);
  for (uint8_t& byte : body.Sub(297, 2126)) {
    byte ^= key;
    key = body.U8(255 - byte);
  }
  return body;
}

constexpr int TABLE_KEYED_VIRUS_LENGTH = 2169;

bool CureTableKeyedCom(Cure& cure) {
  return cure.ShortenBy(TABLE_KEYED_VIRUS_LENGTH) &&
         cure.WriteLeadingBytes(LoadTableKeyedBody(cure, JumpTarget(cure), 2423).Sub(2382, 3));
}

bool CureTableKeyedExe(Cure& cure) {
  if (!cure.ShortenBy(TABLE_KEYED_VIRUS_LENGTH)) return false;
  const ByteView body = LoadTableKeyedBody(cure, cure.cureHeader.EntryPoint(), 2167);
  TakeKeptWords(cure.cureHeader, body, {.ip = 1149, .cs = 1151, .ss = 1153, .sp = 1155});
  cure.cureHeader.signature = EXE_SIGNATURE;
  return WriteResizedHeader(cure);
}

// The virus made a COM file of an EXE file by writing its jump over the signature.
bool TurnBackIntoExe(Cure& cure) {
  cure.cureHeader.signature = EXE_SIGNATURE;
  return CutAtJumpTarget(cure, 20) && WriteResizedHeader(cure);
}

// A last-page count of 0 stands for a full page.
int64_t LengthByHeader(const ExeHeader& header) {
  const bool lastPageIsPartial = header.pageCount != 0 && header.lastPageBytes != 0;
  return int64_t{header.pageCount - lastPageIsPartial} * EXE_PAGE_SIZE + header.lastPageBytes;
}

// Each word of the body is XORed with the encoded word before it.
bool RestoreHeaderFromChainedWords(Cure& cure) {
  uint16_t previous = cure.WordAt(cure.HitPosition() + 1510);
  const ByteSpan body = cure.ReadIntoBuffer(cure.HitPosition() + 76, 987);
  for (size_t offset = 0; offset < body.size(); offset += 2) {
    const uint16_t encoded = body.U16(offset);
    body.SetU16(offset, encoded ^ previous);
    previous = encoded;
  }
  cure.cureHeader.Put(2, body.Sub(957, 24));
  return SetHostLength(cure, LengthByHeader(cure.cureHeader)) && cure.WriteExeHeader(cure.cureHeader);
}

// ---- Viruses of both kinds of program, which begin at the entry point

bool IsExe(const Cure& cure) { return cure.cureHeader.signature == EXE_SIGNATURE; }

// In an EXE file some begin a byte before it. Afterwards Length() is where the virus begins.
bool CutAtEntryPoint(Cure& cure, int bytesBeforeInExe) {
  const int64_t entry = IsExe(cure) ? cure.cureHeader.EntryPoint() : cure.FollowJumpAtInCureFile(0);
  if (entry == 0) return cure.Fail();
  return SetHostLength(cure, IsExe(cure) ? entry - bytesBeforeInExe : entry);
}

// A COM host's first four bytes lie where an EXE host's IP and CS do.
bool RestoreEitherKind(Cure& cure, ByteView body, const KeptWords& kept) {
  if (!IsExe(cure)) return cure.WriteLeadingBytes(body.Sub(kept.ip, 4));
  TakeKeptWords(cure.cureHeader, body, kept);
  return WriteResizedHeader(cure);
}

bool CureAtEntryWithCountingKey(Cure& cure) {
  if (!CutAtEntryPoint(cure, 1)) return false;
  const int64_t base = cure.Length();
  const ByteSpan body = cure.ReadIntoBuffer(base + 4, 131);
  DecodeWithCountingKey(body, cure.ByteAt(base + 697), cure.ByteAt(base + 701));
  return RestoreEitherKind(cure, body, {.ip = 126, .cs = 128, .ss = 116, .sp = 123, .fromPsp = true});
}

bool CureAtEntryWithAlternatingKey(Cure& cure) {
  constexpr uint8_t MODRM_OF_NOT_AL = 0xD0;
  if (!CutAtEntryPoint(cure, 1)) return false;
  const int64_t base = cure.Length();
  const bool inverts = cure.ByteAt(base + 504) == MODRM_OF_NOT_AL;
  uint8_t key = cure.ByteAt(base + 492);
  const ByteSpan body = cure.ReadIntoBuffer(base + 4, 488);
  for (uint8_t& byte : body) {
    key = inverts ? ~key : -key;
    byte ^= key;
  }
  return RestoreEitherKind(cure, body, {.ip = 119, .cs = 121, .fromPsp = true});
}

bool CureAtEntryFromLastBytes(Cure& cure) {
  return CutAtEntryPoint(cure, 0) && RestoreEitherKind(cure, LoadBeforeEnd(cure, 8, 8), IP_CS_SS_SP);
}

// clang-format off
constexpr CureEntry ROWS[] = {
    {88, RestoreStartKeptBeforeJumpTarget},
    {149, CureTableKeyedExe},
    {150, CureTableKeyedCom},
    {169, RestoreStartByKeptKey<1596, 1445, 12, 1600>},
    {170, RestoreStartByKeptKey<1097, 1053, 8, 1110>},
    {171, RestoreStartByKeptKey<1104, 1058, 8, 1117>},
    {172, RestoreStartByKeptKey<1155, 1108, 8, 1168>},
    {173, RestoreStartByFixedKey<0x00, 96>},
    {174, RestoreStartByFixedKey<0x00, 181>},
    {176, RestoreStartByFixedKey<0xBB, 370>},
    {177, RestoreStartByFixedKey<0xBB, 600>},
    {178, RestoreStartByFixedKey<0xCC, 650>},
    {180, RestoreStartByFixedKey<0xBB, 1600>},
    {181, RestoreStartByFixedKey<0xFF, 221, 6, 1308>},
    {244, RestoreHeaderFromChainedWords},
    {253, CureAtEntryWithCountingKey},
    {254, CureAtEntryWithAlternatingKey},
    {255, CureAtEntryFromLastBytes},
    {271, TurnBackIntoExe},
};
// clang-format on

}  // namespace

CureFamily AppendedVirusCures() { return ROWS; }

}  // namespace kavalon
