// TARNBY.EXE for plain DOS, with the integrity database and the resident monitor's menus.
#include "dos_scanner/startup/tarnby.h"

int main(int argc, char** argv) {
  return kavalon::tarnby::RunTarnbyProcess(argc, argv, /*windows95Edition=*/false);
}
