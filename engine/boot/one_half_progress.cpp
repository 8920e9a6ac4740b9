/*
 * Keeps the place of a decryption in fields at fixed offsets of one sector in memory. Nothing here
 * touches the disk, so the caller fills the sector through Contents() and has to store it again
 * after a change. SetPending belongs before the write of the sectors it names, and Pending hands
 * that run back to a later call.
 */
#include "engine/boot/one_half_progress.h"

#include <string_view>

namespace kavalon {
namespace {

constexpr size_t VIRUS_TEXT_OFFSET = 64;
constexpr size_t FINISHED_HEAD_OFFSET = 100;
constexpr size_t MARK_OFFSET = 101;
constexpr size_t PENDING_TAG_OFFSET = 102;
constexpr size_t PENDING_CYLINDER_OFFSET = 110;
constexpr size_t PENDING_HEAD_OFFSET = 112;
constexpr size_t PENDING_SECTOR_OFFSET = 113;
constexpr size_t PENDING_COUNT_OFFSET = 114;
// Two bytes for each pending sector: the 63 that MAX_PENDING_SECTORS allows fill offsets 115 to
// 240.
constexpr size_t PENDING_WORDS_OFFSET = 115;

constexpr std::string_view VIRUS_TEXT = "one half";
constexpr std::string_view PENDING_TAG = "KAVALON1";
constexpr uint8_t UNDER_WAY = '_';
constexpr uint8_t FINISHED = '.';

}  // namespace

// Our own tag counts as much as the virus's text, so that a body without that text is resumed too.
bool OneHalfProgressRecord::IsUnderWay() const {
  return sector_[MARK_OFFSET] == UNDER_WAY &&
         (ByteView(sector_).Matches(VIRUS_TEXT_OFFSET, AsBytes(VIRUS_TEXT)) || Pending());
}

int OneHalfProgressRecord::LastFinishedHead() const { return sector_[FINISHED_HEAD_OFFSET]; }

std::optional<PendingSectors> OneHalfProgressRecord::Pending() const {
  const ByteView record(sector_);
  if (!record.Matches(PENDING_TAG_OFFSET, AsBytes(PENDING_TAG))) return std::nullopt;
  PendingSectors pending;
  pending.start = {.head = record.U8(PENDING_HEAD_OFFSET),
                   .cylinder = record.U16(PENDING_CYLINDER_OFFSET),
                   .sector = record.U8(PENDING_SECTOR_OFFSET)};
  for (size_t i = 0; i < record.U8(PENDING_COUNT_OFFSET); ++i) {
    pending.encryptedFirstWords.push_back(record.U16(PENDING_WORDS_OFFSET + 2 * i));
  }
  return pending;
}

void OneHalfProgressRecord::SetPending(SectorAddress start, ByteView sectors) {
  const ByteSpan record(sector_);
  const size_t count = sectors.size() / SECTOR_SIZE;
  record.SetU8(MARK_OFFSET, UNDER_WAY);
  record.Put(PENDING_TAG_OFFSET, AsBytes(PENDING_TAG));
  record.SetU16(PENDING_CYLINDER_OFFSET, start.cylinder);
  record.SetU8(PENDING_HEAD_OFFSET, start.head);
  record.SetU8(PENDING_SECTOR_OFFSET, start.sector);
  record.SetU8(PENDING_COUNT_OFFSET, count);
  // The first word of each sector, one SECTOR_SIZE apart in the buffer, goes to offsets 115, 117,
  // 119 and on.
  for (size_t i = 0; i < count; ++i)
    record.SetU16(PENDING_WORDS_OFFSET + 2 * i, sectors.U16(i * SECTOR_SIZE));
}

// The mark and the pending run stay as they were.
void OneHalfProgressRecord::SetHeadFinished(int head) { sector_[FINISHED_HEAD_OFFSET] = head; }

// Only the mark changes. Pending() still returns the last run afterwards, so IsUnderWay() has to
// be asked first.
void OneHalfProgressRecord::SetFinished() { sector_[MARK_OFFSET] = FINISHED; }

}  // namespace kavalon
