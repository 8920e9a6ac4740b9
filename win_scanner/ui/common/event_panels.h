// The parts that the scan window and the on-line window share: the events, the counters, the last event.
#pragma once

#include <QGroupBox>
#include <QTreeWidget>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/desktop/controls.h"
#include "win_scanner/ui/common/ids.h"

namespace kavalon::mirrow {

class EventList : public QTreeWidget {
 public:
  struct Column {
    const char* title;
    int width;
  };

  explicit EventList(const std::vector<Column>& columns);
  // The first cell is a path, which may be shortened; the other columns grow to show their texts whole.
  void AddRow(const std::vector<std::string_view>& cells);
};

class CounterGroup : public QGroupBox {
 public:
  struct Counter {
    ControlId id;
    const char* label;
  };

  explicit CounterGroup(const std::vector<Counter>& counters);
  void Show(ControlId id, int32_t count);

 private:
  std::map<ControlId, TextLabel*> counts_;
};

class LastEventGroup : public QGroupBox {
 public:
  explicit LastEventGroup(ControlId fileId);
  void Show(std::string_view file, std::string_view virus, std::string_view action);

 private:
  LineLabel* file_ = new LineLabel;
  LineLabel* virus_ = new LineLabel;
  LineLabel* action_ = new LineLabel;
};

}  // namespace kavalon::mirrow
