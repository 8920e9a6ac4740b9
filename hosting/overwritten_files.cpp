/*
 * Compares the extension in upper case, so .exe and .EXE both become .VXE, and leaves the renaming
 * to the file operations.
 */
#include "hosting/overwritten_files.h"

#include "base/dos_path.h"
#include "base/text.h"

namespace kavalon {

std::string OverwrittenFileName(std::string_view path) {
  const std::string extension = ToUpper(ExtensionOf(path));
  return WithExtension(path, extension == ".EXE" || extension == ".VOM" ? ".VXE" : ".VOM");
}

bool RenameOverwrittenFile(FileOperations& files, std::string_view path) {
  return files.HostRenameFile(path, OverwrittenFileName(path));
}

}  // namespace kavalon
