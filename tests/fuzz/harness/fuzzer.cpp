/*
 * Links libFuzzer's entry points to the Seeds and TryInput of the target it is built with: the
 * first may write the seeds and end the program, the second hands over one input.
 */
#include "tests/fuzz/harness/fuzzer.h"

#include <cstdlib>
#include <iostream>

#include "tests/support/machine/temp_folder.h"

namespace kavalon::fuzz {
namespace {

constexpr std::string_view SEEDS_OPTION = "--seeds=";

void WriteSeeds(const std::filesystem::path& folder) {
  int number = 0;
  for (const Bytes& seed : Seeds()) WriteHostFile(folder / std::to_string(++number), seed);
}

}  // namespace

void Require(bool isKept, std::string_view promise) {
  if (isKept) return;
  std::cerr << "Broken promise: " << promise << '\n';
  // Aborting makes libFuzzer report the input and save it.
  std::abort();
}

Bytes PackageFile(std::string_view name) {
  return ReadHostFile(std::filesystem::path(PACKAGE_FOLDER) / name);
}

extern "C" int LLVMFuzzerInitialize(const int* argc, char*** argv) {
  // Only the last argument is looked at.
  const std::string_view last = (*argv)[*argc - 1];
  if (!last.starts_with(SEEDS_OPTION)) return 0;
  WriteSeeds(last.substr(SEEDS_OPTION.size()));
  std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TryInput({data, size});
  return 0;
}

}  // namespace kavalon::fuzz
