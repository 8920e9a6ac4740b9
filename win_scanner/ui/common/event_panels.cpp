/*
 * Builds the panels that report on scanning: a table with a row for each event, a group of
 * counters found by control id, and the fields for the last infection. The constructors lay out
 * the controls once; afterwards AddRow and the two Show methods change texts and, in the table,
 * column widths.
 */
#include "win_scanner/ui/common/event_panels.h"

#include <QFormLayout>
#include <algorithm>

#include "base/format.h"
#include "platform/desktop/ansi_text.h"

namespace kavalon::mirrow {
namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int CELL_PADDING = 16;
constexpr int COUNT_WIDTH = 72;
constexpr int FIELD_HEIGHT = 20;

TextLabel* AsField(ControlId id, TextLabel* label) {
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMargin(2);
  label->setMinimumHeight(FIELD_HEIGHT);
  return WithId(id, label);
}

}  // namespace

EventList::EventList(const std::vector<Column>& columns) {
  WithId(IDC_EVENTS, this);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setTextElideMode(Qt::ElideMiddle);
  int index = 0;
  for (const Column& column : columns) {
    headerItem()->setText(index, column.title);
    setColumnWidth(index++, column.width);
  }
}

void EventList::AddRow(const std::vector<std::string_view>& cells) {
  QStringList texts;
  for (const std::string_view cell : cells) texts << FromAnsi(cell);
  auto* row = new QTreeWidgetItem(texts);
  row->setSizeHint(0, {0, ROW_HEIGHT});
  addTopLevelItem(row);
  // Column 0 holds the path, keeps its width and is shortened in the middle. The others grow and
  // never shrink: a text 100 pixels wide needs 116, and a column that has 120 stays as it is.
  for (int column = 1; column < texts.size(); ++column) {
    const int needed = fontMetrics().horizontalAdvance(texts[column]) + CELL_PADDING;
    if (needed > columnWidth(column)) setColumnWidth(column, needed);
  }
}

CounterGroup::CounterGroup(const std::vector<Counter>& counters) : QGroupBox("General Information") {
  auto* form = new QFormLayout(this);
  for (const Counter& counter : counters) {
    // The blank after the number, here and in Show, keeps the right-aligned digits off the frame.
    TextLabel* count = AsField(counter.id, new TextLabel("0 "));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setMinimumWidth(COUNT_WIDTH);
    form->addRow(counter.label, count);
    counts_[counter.id] = count;
  }
}

// The id must be among those given to the constructor: at() throws for another one, where [] would
// add a null label.
void CounterGroup::Show(ControlId id, int32_t count) { counts_.at(id)->SetText(Format("%d ", count)); }

// The labels are made without a parent; adding them to the form gives them to this group, which
// then deletes them.
LastEventGroup::LastEventGroup(ControlId fileId) : QGroupBox("Last Virus Infection") {
  auto* form = new QFormLayout(this);
  form->addRow("File ", AsField(fileId, file_));
  form->addRow("Virus ", AsField(IDC_EVENT_VIRUS, virus_));
  form->addRow("Action Taken", AsField(IDC_EVENT_ACTION, action_));
}

void LastEventGroup::Show(std::string_view file, std::string_view virus, std::string_view action) {
  file_->SetText(file);
  virus_->SetText(virus);
  action_->SetText(action);
}

}  // namespace kavalon::mirrow
