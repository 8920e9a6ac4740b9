// The texts that the user sees for disk errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/disk_types.h"

namespace kavalon {

// Empty for a status that has no text.
std::string_view BiosDiskErrorText(DiskStatus status);
// For the error code of an absolute read or write, of which only the high byte counts. Empty when it has
// none.
std::string_view AbsDiskErrorText(uint16_t errorCode);

// Set in a critical error's device word when the device is not a disk. Otherwise its low byte is the drive.
constexpr uint16_t DEVICE_IS_NOT_A_DISK = 0x8000;

// The message for a DOS critical error, such as "Drive not ready in A :". Only the code's low byte counts.
std::string CriticalErrorText(uint16_t code, uint16_t deviceWord);

}  // namespace kavalon
