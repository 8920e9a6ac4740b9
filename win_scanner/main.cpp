/*
 * Opens the machine and runs the application on it; if that fails, the reason is reported and the
 * exit code tells of it.
 */
#include <cstdlib>

#include "platform/desktop/application.h"
#include "platform/machine/machine.h"
#include "win_scanner/ui/mirrow_app.h"

int main(int argc, char** argv) {
  std::string error;
  const auto machine = kavalon::Machine::Open(kavalon::Launch::OfThisProcess(), error);
  if (!machine) {
    kavalon::ReportStartFailure(argc, argv, "Mirrow", error);
    return EXIT_FAILURE;
  }
  return kavalon::mirrow::CMirrowApp(argc, argv, *machine).Run();
}
