#include "hosting/overwritten_files.h"

#include "base/dos_path.h"
#include "base/text.h"
#include "platform/dos/files.h"

namespace kavalon {

std::string OverwrittenFileName(std::string_view path) {
  const std::string extension = ToUpper(ExtensionOf(path));
  return WithExtension(path, extension == ".EXE" || extension == ".VOM" ? ".VXE" : ".VOM");
}

bool RenameOverwrittenFile(Dos& dos, std::string_view path) {
  const std::string newPath = OverwrittenFileName(path);
  if (dos.ChangeExtension(path, ExtensionOf(newPath))) return true;
  const DosError error = dos.LastError();
  const bool fullNameRefused =
      error == DosError::ALREADY_EXISTS || error == DosError::INVALID_NAME || error == DosError::DISK_FULL;
  return fullNameRefused && MoveOver(dos, path, newPath);
}

}  // namespace kavalon
