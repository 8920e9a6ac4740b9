// The pages of one file that have been read lately. Its memory is kept for the next file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace kavalon {

class PageCache {
 public:
  static constexpr size_t PAGE_LENGTH = 16 * 1024;

  void Clear();
  // The count copied from the page that holds the position: 0 when that is missing. The buffer is not empty.
  size_t Copy(int64_t position, ByteSpan buffer) const;

  // Room for the page that starts there. Keep says how much of it the file has filled.
  ByteSpan Room(int64_t pageStart);
  void Keep(int64_t pageStart, size_t length);

 private:
  static constexpr size_t PAGE_COUNT = 16;

  struct Page {
    int64_t start = 0;
    size_t length = 0;
    Bytes bytes;
  };

  static size_t SlotOf(int64_t position) { return static_cast<size_t>(position) / PAGE_LENGTH % PAGE_COUNT; }

  std::array<Page, PAGE_COUNT> pages_;
};

}  // namespace kavalon
