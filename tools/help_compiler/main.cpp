// Compiles help sources into a help file.
#include <iostream>

#include "tools/compiler_files.h"
#include "tools/help_compiler/help_compiler.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: compile_help OUTPUT SOURCE...\n";
    return 2;
  }
  std::vector<kavalon::HelpSource> sources;
  for (int i = 2; i < argc; ++i) {
    const std::optional<std::string> text = kavalon::ReadSourceFile(argv[i]);
    if (!text) return 1;
    sources.push_back({argv[i], *text});
  }
  const kavalon::CompiledHelp help = kavalon::CompileHelp(sources);
  for (const std::string& error : help.errors) std::cerr << error << '\n';
  return help.errors.empty() && kavalon::WriteOutputFile(argv[1], help.file) ? 0 : 1;
}
