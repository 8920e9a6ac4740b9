// The questions that the engine puts to the user before it changes a file or a sector. A question that
// nobody could answer is answered no.
#pragma once

#include <string>
#include <vector>

#include "dos_scanner/scan/scan_output.h"
#include "engine/boot/boot_host.h"
#include "engine/engine.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

constexpr const char* YES_BUTTON = "    Yes    ";
constexpr const char* NO_THANKS_BUTTON = "    No!    ";

// Shows the box if prompting is on. True when the settings and the user agree to a cure.
bool AskVaccinate(TextUi& ui, Engine& engine, const std::vector<std::string>& messageLines,
                  const char* cureButton);

class FilePrompts : public FindingOperations {
 public:
  // The engine, which refers to this object, need not be made yet.
  FilePrompts(TextUi& ui, Dos& dos, Engine& engine) : ui_(ui), dos_(dos), engine_(engine) {}

  bool ReportVirusFound(std::string_view path, uint16_t virusNumber) override;
  bool ConfirmNamedCure(std::string_view virusName) override;
  bool HandleOverwrittenFile(std::string_view path) override;
  bool AskVaccinate(std::string_view path, std::string_view finding) override;

  // The last question was answered no.
  bool cureRefused = false;

 private:
  enum class Disposal { LEAVE, DELETE, RENAME };

  bool IsTemplateToConvert() const { return engine_.settings.fixDocuments && engine_.macro.isDocument; }
  // Says what was found, and gives the second line of the question.
  std::string AnnounceNamedFinding(std::string_view virusName);
  Disposal AskDisposal();

  TextUi& ui_;
  Dos& dos_;
  Engine& engine_;
};

// For one scan of a drive's sectors.
class BootPrompts : public BootOperations {
 public:
  BootPrompts(TextUi& ui, Engine& engine, ScanButtons& buttons)
      : ui_(ui), engine_(engine), buttons_(buttons) {}

  bool AskVaccinate(const BootInfection& infection) override;
  bool IsScanCancelled() override;
  bool OpenDecryptionWindow(std::string_view title, const std::vector<std::string>& lines) override;
  bool AskDecryptDisk(const std::vector<std::string>& lines) override;
  void ShowDecryptionProgress(int row, int column, std::string_view text) override;
  void CloseDecryptionWindow() override { CloseTextWindow(decryptionWindow_); }

 private:
  TextUi& ui_;
  Engine& engine_;
  ScanButtons& buttons_;
  TextWindow decryptionWindow_;
};

}  // namespace kavalon::tarnby
