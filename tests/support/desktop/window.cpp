/*
 * Reads and works the widgets of one window for the scripted user. A control's number is its Qt
 * object name in decimal, and the lookups by number that need a control go through Find, which
 * ends the process when no visible control of the right kind has it. Clicks and keys are sent as
 * QtTest events to the widget itself, so the program reacts through its ordinary handlers, while
 * the queries read properties and models directly.
 */
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTextBrowser>
#include <cstdlib>

#include "tests/support/desktop/desktop_user.h"

namespace kavalon {
namespace {

// The search goes down through all descendants, which include dialogs owned by this window, so a
// match must also belong to this very window. Hidden controls are passed over, so a number may be
// used again on a page that is not showing.
template <typename Control>
Control* VisibleControl(QWidget& window, int id) {
  for (Control* control : window.findChildren<Control*>(QString::number(id))) {
    if (control->isVisible() && control->window() == &window) return control;
  }
  return nullptr;
}

QPoint PlaceOfRow(QAbstractItemView& list, const std::string& text) {
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    const QModelIndex index = list.model()->index(row, 0);
    if (!index.data().toString().contains(QString::fromStdString(text))) continue;
    // visualRect is relative to the viewport, so a row that is out of sight has to be scrolled in
    // first or the click would miss the list.
    list.scrollTo(index);
    return list.visualRect(index).center();
  }
  ADD_FAILURE() << "No row holds " << text;
  return {};
}

}  // namespace

template <typename Control>
Control& Window::Find(int id) const {
  Control* control = VisibleControl<Control>(widget_, id);
  if (!control) {
    ADD_FAILURE() << widget_.windowTitle().toStdString() << " shows no control " << id << " of that kind";
    // A reference has to be returned and there is nothing to refer to, so the run cannot go on.
    std::abort();
  }
  return *control;
}

// Needs a window that has a parent.
Window Window::Owner() const { return Window(*widget_.parentWidget()->window()); }

bool Window::Shows(int id) const { return VisibleControl<QWidget>(widget_, id) != nullptr; }

bool Window::IsEnabled(int id) const { return Find<QWidget>(id).isEnabled(); }

bool Window::IsChecked(int id) const { return Find<QAbstractButton>(id).isChecked(); }

// Gives 0 when nothing has the focus, and also when the focused widget's name is not a number.
int Window::FocusedControl() const {
  return widget_.focusWidget() ? widget_.focusWidget()->objectName().toInt() : 0;
}

// Read by property name, so that labels, fields and buttons need no separate cases. A widget
// without such a property gives an empty text.
std::string Window::Text(int id) const { return Find<QWidget>(id).property("text").toString().toStdString(); }

std::vector<std::string> Window::Rows(int id) const {
  // Taken from the model and not from the screen, so rows that are scrolled out of sight are
  // included.
  const QAbstractItemModel& model = *Find<QAbstractItemView>(id).model();
  std::vector<std::string> rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
      cells << model.index(row, column).data().toString();
    }
    rows.push_back(cells.join('|').toStdString());
  }
  return rows;
}

std::string Window::Message() const {
  if (const auto* box = qobject_cast<QMessageBox*>(&widget_)) return box->text().toStdString();
  const auto* topic = widget_.findChild<QTextBrowser*>();
  // Any other window gives an empty text and no failure, since DescribeWindows asks this of every
  // visible window.
  return topic ? topic->toPlainText().toStdString() : "";
}

void Window::Command(int id) const {
  auto* action = widget_.findChild<QAction*>(QString::number(id));
  // ASSERT_NE leaves the function when it fails, so a missing action is never triggered.
  ASSERT_NE(action, nullptr) << "No command " << id;
  action->trigger();
}

void Window::Click(int id) const {
  // A check box is only as wide as its text to the mouse, so the aim is at the left end.
  constexpr int INSET = 8;
  auto& button = Find<QAbstractButton>(id);
  QTest::mouseClick(&button, Qt::LeftButton, {}, {INSET, button.height() / 2});
}

void Window::DoubleClick(int id, Qt::KeyboardModifiers heldKeys) const {
  QTest::mouseDClick(&Find<QWidget>(id), Qt::LeftButton, heldKeys);
}

void Window::Type(int id, const std::string& text) const {
  auto& field = Find<QLineEdit>(id);
  field.selectAll();
  QTest::keyClick(&field, Qt::Key_Delete);
  for (const QChar character : QString::fromStdString(text)) {
    // The character travels as the event's text with no key code, so letters that no Qt key stands
    // for can be typed too. One outside the basic plane arrives as two events, one for each UTF-16
    // half.
    QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(character), {});
  }
}

void Window::Select(int id, const std::string& text) const {
  auto& list = Find<QAbstractItemView>(id);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, PlaceOfRow(list, text));
}

void Window::DoubleClick(int id, const std::string& text) const {
  Select(id, text);
  auto& list = Find<QAbstractItemView>(id);
  // The place is worked out again, because selecting the row may have scrolled the list. The click
  // goes to the viewport, whose coordinates visualRect uses.
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, PlaceOfRow(list, text));
}

void Window::SelectTab(const std::string& title) const {
  auto* tabs = widget_.findChild<QTabBar*>();
  // A window without a tab bar skips the loop and ends in the same failure as a missing title.
  for (int index = 0; tabs && index < tabs->count(); ++index) {
    if (tabs->tabText(index).toStdString() != title) continue;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    return;
  }
  ADD_FAILURE() << "No tab " << title;
}

void Window::Press(Qt::Key key) const {
  QTest::keyClick(widget_.focusWidget() ? widget_.focusWidget() : &widget_, key);
}

void Window::Press(int id, Qt::Key key) const {
  auto& control = Find<QWidget>(id);
  control.setFocus();
  QTest::keyClick(&control, key);
}

// Goes through the window's close event, so the window may still refuse.
void Window::Close() const { widget_.close(); }

}  // namespace kavalon
