// TARNBY.EXE of the Windows 95 package.
#include "dos_scanner/startup/tarnby.h"

int main(int argc, char** argv) {
  return kavalon::tarnby::RunTarnbyProcess(argc, argv, /*windows95Edition=*/true);
}
