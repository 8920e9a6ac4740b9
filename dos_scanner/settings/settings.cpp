/*
 * Checks what may go into the settings as text. SetReportFileName puts the name in upper case
 * before testing it, because the package's own files are listed and matched that way.
 */
#include "dos_scanner/settings/settings.h"

#include <algorithm>

#include "base/dos_path.h"
#include "base/text.h"
#include "dos_scanner/settings/file_filters.h"

namespace kavalon::tarnby {
namespace {

constexpr size_t REPORT_NAME_LENGTH = 14;

constexpr std::string_view PACKAGE_FILES[] = {
    "*.EXE",      "*.HLP",      "*.CNT",      "*.INI",      "KAVALON.CTL", "KAVALON.CDI", "TARNBY.TMP",
    "MIRROW.TMP", "OSTREL.VXD", "OSTREL.SYS", "OSTREL.386", "OSTREL.LOG",  "OSTREL.BAK",
};

bool IsPackageFile(std::string_view name) {
  // The wildcards refuse whole extensions: "NOTES.INI" counts as a package file like "TARNBY.INI".
  return std::any_of(std::begin(PACKAGE_FILES), std::end(PACKAGE_FILES),
                     [name](std::string_view spec) { return MatchFileSpec(name, spec); });
}

}  // namespace

bool IsStorableValue(std::string_view text) {
  // Taken as unsigned, because with a signed char the codes from 128 up would be negative and pass
  // for blanks. An empty text is storable.
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == ';'; });
}

void SetReportFileName(DosScannerSettings& settings, std::string_view name) {
  const std::string upper = ToUpper(Trim(name));
  if (upper.size() <= REPORT_NAME_LENGTH && IsPlainFileName(upper) && IsStorableValue(upper) &&
      !IsPackageFile(upper)) {
    settings.reportFileName = upper;
  }
}

}  // namespace kavalon::tarnby
