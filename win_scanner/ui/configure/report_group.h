// The "Reporting" group, which the scanner's page and the monitor's page both have.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <optional>
#include <string>

#include "platform/desktop/controls.h"
#include "win_scanner/ui/common/ids.h"

namespace kavalon::mirrow {

struct ReportChoice {
  bool generate = false;
  // These mean something only when a report is to be generated.
  std::string name;
  int sizeInKb = 0;
};

class ReportGroup : public QGroupBox {
 public:
  struct Refusal {
    const char* text;
    const char* caption;
  };
  struct Wording {
    const char* generateLabel;
    const char* sizeLabel;
    ControlId nameId;
    ControlId sizeId;
    Refusal badSize;
    Refusal badName;
  };

  // The option, if any, stands beside the report's check box and is enabled only with it.
  ReportGroup(const Wording& wording, const ReportChoice& current, QCheckBox* option = nullptr);

  // None, after a message, when the size or the name will not do.
  std::optional<ReportChoice> CheckedChoice();

 private:
  void OnGenerateReportClicked();
  std::nullopt_t Refuse(TextEdit& field, const Refusal& refusal);

  Wording wording_;
  QCheckBox* generate_;
  QCheckBox* option_;
  TextEdit* name_;
  TextEdit* size_;
};

}  // namespace kavalon::mirrow
