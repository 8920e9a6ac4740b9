/*
 * Plays a queue of prepared steps against a Qt program from inside that program's own event loop.
 * Play starts a timer that keeps setting itself again, and each tick looks for the window of the
 * front step and runs its action once the window takes input and its condition holds. Because a
 * modal dialog runs an event loop of its own, the ticks go on while the program waits in one.
 * Every step that runs renews a shared deadline; when it passes, the test fails and the windows
 * are closed tick by tick until the program returns.
 */
#include "tests/support/desktop/desktop_user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace kavalon {
namespace {

// Allowed for each step, not for the whole run.
constexpr std::chrono::seconds PATIENCE(40);
constexpr int LOOK_MILLISECONDS = 2;

// A modal dialog blocks the other windows, so a window that is merely visible would swallow the
// step's clicks. Direct children of the dialog still count.
bool TakesInput(const QWidget* window) {
  const QWidget* modal = QApplication::activeModalWidget();
  return window->isVisible() && (!modal || window == modal || window->parentWidget() == modal);
}

QWidget* FindWindow(const std::string& title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (TakesInput(window) && window->windowTitle().toStdString() == title) return window;
  }
  return nullptr;
}

std::string DescribeWindows() {
  std::string description;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    description += "\n  " + window->windowTitle().toStdString() + ": " + Window(*window).Message();
  }
  return description;
}

}  // namespace

void UseOffscreenDesktop() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

void DesktopUser::When(const std::string& title, Condition isReady, Action action) {
  steps_.push_back({title, std::move(isReady), std::move(action)});
}

void DesktopUser::Click(const std::string& title, int id) {
  At(title, [id](const Window& window) { window.Click(id); });
}

void DesktopUser::Dismiss(const std::string& caption, const std::string& text) {
  At(caption, [text](const Window& box) {
    EXPECT_EQ(box.Message(), text);
    box.Press(Qt::Key_Return);
  });
}

void DesktopUser::Play(const std::function<void()>& program) {
  // Ends with this call and takes the pending timer with it. Otherwise a tick could still fire
  // after Play has returned.
  QObject lifetime;
  deadline_ = std::chrono::steady_clock::now() + PATIENCE;
  LookAround(&lifetime);
  program();
  if (!steps_.empty()) ADD_FAILURE() << "The program ended before \"" << steps_.front().title << "\" came up";
  steps_.clear();
}

void DesktopUser::LookAround(QObject* lifetime) {
  // Arranged first, since an action that opens a dialog returns only after later steps have closed it.
  QTimer::singleShot(LOOK_MILLISECONDS, lifetime, [this, lifetime] { LookAround(lifetime); });
  QWidget* window = steps_.empty() ? nullptr : FindWindow(steps_.front().title);
  if (window && (!steps_.front().isReady || steps_.front().isReady(Window(*window)))) {
    // The step leaves the queue before its action runs. The action may open a dialog and not
    // return until that is closed, and the ticks in the meantime must find the next step in front.
    const Action action = std::move(steps_.front().action);
    steps_.pop_front();
    deadline_ = std::chrono::steady_clock::now() + PATIENCE;
    action(Window(*window));
  } else if (std::chrono::steady_clock::now() > deadline_) {
    GiveUp();
  }
}

void DesktopUser::GiveUp() {
  // The failure is reported once, but the deadline stays in the past, so later ticks come back
  // here and close whatever opens next.
  if (!std::exchange(gaveUp_, true)) {
    ADD_FAILURE() << "Waited in vain for " << (steps_.empty() ? "the program's end" : steps_.front().title)
                  << ". On the screen:" << DescribeWindows();
  }
  steps_.clear();
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    dialog->reject();
  } else {
    QApplication::closeAllWindows();
  }
}

}  // namespace kavalon
