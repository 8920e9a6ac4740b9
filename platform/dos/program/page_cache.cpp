/*
 * Keeps file pages in slots chosen by position: Room empties a slot for filling, and Keep then
 * makes its bytes readable through Copy.
 */
#include "platform/dos/program/page_cache.h"

#include <algorithm>
#include <cstring>

namespace kavalon {

void PageCache::Clear() {
  for (Page& page : pages_) page.length = 0;
}

size_t PageCache::Copy(int64_t position, ByteSpan buffer) const {
  const Page& page = pages_[SlotOf(position)];
  const auto offset = static_cast<size_t>(position - page.start);
  // A position before the page's start wraps to a huge offset, so this test also refuses a slot
  // holding a later page.
  if (offset >= page.length) return 0;
  const size_t count = std::min(buffer.size(), page.length - offset);
  std::memcpy(buffer.data(), page.bytes.data() + offset, count);
  return count;
}

ByteSpan PageCache::Room(int64_t pageStart) {
  Page& page = pages_[SlotOf(pageStart)];
  page.length = 0;
  page.bytes.resize(PAGE_LENGTH);
  return page.bytes;
}

void PageCache::Keep(int64_t pageStart, size_t length) {
  Page& page = pages_[SlotOf(pageStart)];
  page.start = pageStart;
  page.length = length;
}

}  // namespace kavalon
