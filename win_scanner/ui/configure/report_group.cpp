/*
 * Shows whether a report is wanted, its name and its size limit, and hands them back as a checked
 * ReportChoice. The check box governs the rest of the group: while it is off, the fields are
 * locked and their contents are not examined. A refused value yields no choice, and the focus goes
 * to the field at fault.
 */
#include "win_scanner/ui/configure/report_group.h"

#include <QGridLayout>

#include "base/text.h"
#include "platform/desktop/message_box.h"
#include "win_scanner/settings/configuration.h"

namespace kavalon::mirrow {
namespace {

constexpr int SIZE_DIGITS = 5;
constexpr int SIZE_FIELD_WIDTH = 56;

}  // namespace

ReportGroup::ReportGroup(const Wording& wording, const ReportChoice& current, QCheckBox* option)
    : QGroupBox("Reporting"),
      wording_(wording),
      generate_(WithId(IDC_GENERATE_REPORT, new QCheckBox(wording.generateLabel))),
      option_(option),
      name_(WithId(wording.nameId, new TextEdit(MAX_REPORT_NAME_LENGTH, current.name))),
      size_(WithId(wording.sizeId, new TextEdit(SIZE_DIGITS, std::to_string(current.sizeInKb)))) {
  size_->AcceptDigitsOnly();
  size_->setFixedWidth(SIZE_FIELD_WIDTH);
  generate_->setChecked(current.generate);
  connect(generate_, &QCheckBox::toggled, this, &ReportGroup::OnGenerateReportClicked);
  // The box was set before the signal was connected, so the fields get their first state from this
  // direct call.
  OnGenerateReportClicked();

  auto* grid = new QGridLayout(this);
  grid->addWidget(generate_, 0, 0);
  if (option_) grid->addWidget(option_, 0, 1);
  grid->addWidget(new TextLabel("Report file name "), 1, 0, 1, 2, Qt::AlignBottom);
  grid->addWidget(name_, 2, 0, 1, 2);
  grid->addWidget(new TextLabel(wording.sizeLabel), 3, 0);
  grid->addWidget(size_, 3, 1, Qt::AlignLeft);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

std::optional<ReportChoice> ReportGroup::CheckedChoice() {
  // With no report wanted, a bad size left in a locked field cannot hold up the page.
  if (!generate_->isChecked()) return ReportChoice{};
  // Text that gives no number counts as 0, which the range check refuses.
  const int size = ParseNumber(size_->Text()).value_or(0);
  if (size < 1 || size > MAX_REPORT_SIZE_IN_KB) return Refuse(*size_, wording_.badSize);
  // In the form in which the settings files give it back.
  const std::string name = ToUpper(Trim(name_->Text()));
  if (name.empty()) return Refuse(*name_, wording_.badName);
  return ReportChoice{true, name, size};
}

void ReportGroup::OnGenerateReportClicked() {
  const bool generate = generate_->isChecked();
  if (option_) option_->setEnabled(generate);
  // Read-only fields keep their text, so ticking the box again brings back what stood there.
  name_->SetReadOnly(!generate);
  size_->SetReadOnly(!generate);
}

std::nullopt_t ReportGroup::Refuse(TextEdit& field, const Refusal& refusal) {
  ShowMessageBox(this, refusal.text, refusal.caption, MessageIcon::WARNING);
  field.setFocus();
  return std::nullopt;
}

}  // namespace kavalon::mirrow
