#include <cstdio>
#include <cstdlib>

#include "platform/machine/machine.h"
#include "win_scanner/ui/mirrow_app.h"

int main(int argc, char** argv) {
  std::string error;
  const auto machine = kavalon::Machine::Open(kavalon::Launch::OfThisProcess(), error);
  if (!machine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return EXIT_FAILURE;
  }
  return kavalon::mirrow::CMirrowApp(argc, argv, *machine).Run();
}
