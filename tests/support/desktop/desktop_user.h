// A scripted user of a windowed program, who works the real widgets with mouse and keys. Texts are UTF-8.
#pragma once

#include <QtCore/qnamespace.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace kavalon {

// Makes the applications that are created from now on draw without a display.
void UseOffscreenDesktop();

// One window. A control is the visible one with that number; to ask for one that is not there fails the test.
class Window {
 public:
  explicit Window(QWidget& widget) : widget_(widget) {}

  QWidget& Widget() const { return widget_; }
  Window Owner() const;
  bool Shows(int id) const;
  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;
  int FocusedControl() const;
  // Of a label or a field.
  std::string Text(int id) const;
  // Of a list; the cells of a row have '|' between them.
  std::vector<std::string> Rows(int id) const;
  // Of a message box or a help window.
  std::string Message() const;

  void Command(int id) const;
  void Click(int id) const;
  void DoubleClick(int id, Qt::KeyboardModifiers heldKeys) const;
  // Replaces the field's text, key by key.
  void Type(int id, const std::string& text) const;
  // The first row of a list that holds the text.
  void Select(int id, const std::string& text) const;
  void DoubleClick(int id, const std::string& text) const;
  void SelectTab(const std::string& title) const;
  void Press(Qt::Key key) const;
  // In that control, as after a click into it.
  void Press(int id, Qt::Key key) const;
  // With the close box.
  void Close() const;

 private:
  template <typename Control>
  Control& Find(int id) const;

  QWidget& widget_;
};

// A modal dialog does not return until it is answered, so the answers are written down first and given while
// the program runs, each when its window comes up. When that does not happen the test fails, and every
// window is closed.
class DesktopUser {
 public:
  using Action = std::function<void(const Window&)>;
  using Condition = std::function<bool(const Window&)>;

  void At(const std::string& title, Action action) { When(title, nullptr, std::move(action)); }
  void When(const std::string& title, Condition isReady, Action action);
  void Click(const std::string& title, int id);
  // Expects this message box, and answers it.
  void Dismiss(const std::string& caption, const std::string& text);

  // Needs an application. Runs the program, which must end when the steps do.
  void Play(const std::function<void()>& program);

 private:
  struct Step {
    std::string title;
    Condition isReady;
    Action action;
  };

  void LookAround(QObject* lifetime);
  void GiveUp();

  std::deque<Step> steps_;
  std::chrono::steady_clock::time_point deadline_;
  bool gaveUp_ = false;
};

}  // namespace kavalon
