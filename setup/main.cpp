/*
 * Opens the machine for this process and runs setup's window on it, or prints the cause and exits
 * with failure.
 */
#include <cstdio>
#include <cstdlib>

#include "setup/package/package_size.h"
#include "setup/ui/setup_app.h"

int main(int argc, char** argv) {
  using namespace kavalon;
  std::string error;
  const std::unique_ptr<Machine> machine = Machine::Open(Launch::OfThisProcess(), error);
  if (machine) return setup::SetupApp(argc, argv, *machine, setup::StampedPackageSize()).WinMain();
  std::fprintf(stderr, "%s\n", error.c_str());
  return EXIT_FAILURE;
}
