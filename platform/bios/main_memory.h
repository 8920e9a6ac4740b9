// The machine's real-mode memory: a dump that is mapped in, or a clean 640 KB machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/real_memory.h"

namespace kavalon {

class MainMemory {
 public:
  static MainMemory Clean();
  // Changes go to the file unless it is read-only or cannot be written. None, with errno set, when it cannot
  // be mapped.
  static std::optional<MainMemory> OfDump(const std::filesystem::path& dump, bool readOnly);

  RealMemory View() const { return RealMemory({bytes_.get(), size_}); }
  // The start of the lowest chain of block headers that ends in a last block.
  std::optional<uint16_t> FirstMemoryBlock() const;

 private:
  MainMemory(std::shared_ptr<uint8_t> bytes, size_t size) : bytes_(std::move(bytes)), size_(size) {}

  std::shared_ptr<uint8_t> bytes_;
  size_t size_;
};

}  // namespace kavalon
