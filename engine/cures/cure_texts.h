// What the engine says about cures. The text for a corrupted file is the host's (HostProfile).
#pragma once

#include <string_view>

namespace kavalon {

constexpr std::string_view CURE_SUCCESS_TEXT = "  Virus removed successfully.";
constexpr std::string_view CURE_FAILURE_TEXT = "  Virus not removed.";
constexpr std::string_view MULTIPLE_INFECTION_TEXT = "  Multiple infections...";
constexpr std::string_view VACCINE_NOT_AVAILABLE_TEXT = "  Vaccine not available for this virus.";
constexpr std::string_view CURE_PROCEDURE_MISSING_TEXT = "Cure procedure not available";

// Values of ScanState::cureErrorText.
constexpr std::string_view OPEN_FAILED_TEXT = "Unable to open the file.";
constexpr std::string_view READ_FAILED_TEXT = "Unable to read the file.";
constexpr std::string_view WRITE_FAILED_TEXT = "Unable to write to the file.";
constexpr std::string_view FILE_CHANGED_TEXT = "The file has changed since it was scanned.";
// A cure that would leave every byte of the file as it was has removed nothing.
constexpr std::string_view NULL_CURE_TEXT = "The cure would leave the file as it is.";
constexpr std::string_view NO_MEMORY_TEXT = "Insufficient memory.";
constexpr std::string_view NO_VACCINE_FOR_EXTENSION_TEXT = "No vaccine for this type of extention.";

}  // namespace kavalon
