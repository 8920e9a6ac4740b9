// Operations on single-byte texts. Case means a to z only, so they suit every code page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavalon {

// Ctrl+Z, at which a DOS text file ends.
constexpr char END_OF_TEXT = '\x1A';

constexpr char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return ToUpper(c) >= 'A' && ToUpper(c) <= 'Z'; }

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view start);
bool EndsWithIgnoringCase(std::string_view text, std::string_view end);
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

// White space is blank, tab, carriage return and line feed.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);
std::string WithoutWhiteSpace(std::string_view text);

// Every piece between separators, empty ones too. The pieces point into the text.
std::vector<std::string_view> Split(std::string_view text, char separator);
// The lines without their LF or CR LF. A last line needs no line end.
std::vector<std::string_view> SplitLines(std::string_view text);
// Every line feed that has no carriage return before it gets one.
std::string WithDosLineEnds(std::string_view text);

// The value of a text that is nothing but decimal digits and fits 31 bits.
std::optional<int32_t> ParseNumber(std::string_view text);
// The value of the optionally signed decimal number that a text begins with, kept within 32 bits; else 0.
int32_t LeadingNumber(std::string_view text);

}  // namespace kavalon
