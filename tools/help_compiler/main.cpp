// Compiles help sources into a help file.
#include <cstdint>
#include <iostream>

#include "tools/compiler_files.h"
#include "tools/help_compiler/help_compiler.h"
#include "tools/tool_arguments.h"

// At least two arguments: the output and one source.
constexpr kavalon::ToolUsage USAGE = {
    .name = "compile_help",
    .arguments = "OUTPUT SOURCE...",
    .description =
        "Compiles the help sources into the help file OUTPUT, such as TARNBY.HLP. Each error names its\n"
        "source and line, and then no help file is written. The exit code is 0 when it was.\n",
    .minimumArguments = 2,
    .maximumArguments = INT32_MAX};

int main(int argc, char** argv) {
  if (const std::optional<int> end = kavalon::CheckToolArguments(argc, argv, USAGE)) return *end;
  std::vector<kavalon::HelpSource> sources;
  // Sources start at 2, behind the output name. They are all read before any is compiled, so one
  // that cannot be read ends the run without a list of errors.
  for (int i = 2; i < argc; ++i) {
    const std::optional<std::string> text = kavalon::ReadSourceFile(argv[i]);
    if (!text) return 1;
    sources.push_back({argv[i], *text});
  }
  const kavalon::CompiledHelp help = kavalon::CompileHelp(sources);
  for (const std::string& error : help.errors) std::cerr << error << '\n';
  // The && keeps WriteOutputFile from being called after an error, so an older help file stays as
  // it was.
  return help.errors.empty() && kavalon::WriteOutputFile(argv[1], help.file) ? 0 : 1;
}
