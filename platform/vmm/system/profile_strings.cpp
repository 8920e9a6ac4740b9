/*
 * Collects the values of one key from SYSTEM.INI by reading the whole file, parsing it and
 * filtering its lines.
 */
#include "platform/vmm/profile_strings.h"

#include "base/dos_path.h"
#include "base/ini.h"
#include "base/text.h"
#include "platform/dos/files.h"
#include "platform/machine/machine.h"

namespace kavalon {

std::vector<std::string> GetProfileValues(Dos& dos, std::string_view section, std::string_view key) {
  const std::string text = ReadWholeFile(dos, JoinPath(WINDOWS_DIRECTORY, "SYSTEM.INI")).value_or("");
  std::vector<std::string> values;
  for (const IniLine& line : ParseIni(text, IniComments::WHOLE_LINE)) {
    // Each line carries its own section name, so a section that appears twice contributes both
    // parts.
    if (EqualsIgnoringCase(line.section, section) && EqualsIgnoringCase(line.key, key)) {
      values.push_back(line.value);
    }
  }
  return values;
}

}  // namespace kavalon
