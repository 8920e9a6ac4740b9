/*
 * Sets up a Qt application with one fixed look and lets it finish its work when a signal ends it.
 * DisplayGuard is a base built before QApplication, so its message handler is in place while Qt
 * opens the display. DeferTermination leads a signal through an eventfd into the event loop, where
 * ordinary code may run, and then raises it again.
 */
#include "platform/desktop/application.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QFont>
#include <QPalette>
#include <QSocketNotifier>
#include <QToolTip>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/desktop/artwork.h"
#include "platform/desktop/message_box.h"

namespace kavalon {
namespace {

constexpr int TERMINATING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int FONT_PIXELS = 12;

// Carries a signal's number from its handler to the event loop.
volatile std::sig_atomic_t signalEvent = -1;
// A failure at start has been told on standard error already, which is all there is to say without a display.
bool quietWithoutDisplay = false;

// A signal that the program was started to ignore, as under nohup, stays ignored.
void HandleTerminatingSignals(void (*handler)(int)) {
  for (const int number : TERMINATING_SIGNALS) {
    // The handler has to be replaced to learn what it was, so an ignored signal is put back at
    // once.
    if (std::signal(number, handler) == SIG_IGN) std::signal(number, SIG_IGN);
  }
}

void PostSignal(int number) {
  const int savedError = errno;
  // Back to the default first, so that a second signal ends the program at once if the event loop
  // is stuck.
  HandleTerminatingSignals(SIG_DFL);
  // The number itself is the counter's value: SIGTERM adds 15, and the event loop reads 15.
  eventfd_write(signalEvent, number);
  errno = savedError;
}

void ExitWithoutDisplay(QtMsgType type, const QMessageLogContext& /*context*/, const QString& /*text*/) {
  // Lesser messages are dropped while this handler is installed.
  if (type != QtFatalMsg) return;
  if (!quietWithoutDisplay) {
    std::fprintf(stderr, "%s needs a graphical display and cannot open one. Is DISPLAY set correctly?\n",
                 qPrintable(QCoreApplication::applicationName()));
  }
  std::_Exit(EXIT_FAILURE);
}

bool MayHaveDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

QPalette ClassicPalette() {
  const QColor face(212, 208, 200);
  const QColor shadow(128, 128, 128);
  const QColor navy(0, 0, 128);
  QPalette palette(Qt::black, face, Qt::white, shadow, QColor(168, 164, 158), Qt::black, Qt::white, Qt::white,
                   face);
  palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
  palette.setColor(QPalette::Highlight, navy);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, QColor(0, 64, 176));
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, shadow);
  }
  return palette;
}

}  // namespace

DisplayGuard::DisplayGuard(const char* title) {
  QCoreApplication::setApplicationName(title);
  QGuiApplication::setDesktopSettingsAware(false);
  qInstallMessageHandler(ExitWithoutDisplay);
}

DesktopApplication::DesktopApplication(int& argc, char** argv, const char* title)
    : DisplayGuard(title), QApplication(argc, argv) {
  // The display is open now, so Qt's messages go their usual way again.
  qInstallMessageHandler(nullptr);
  setStyle("Windows");
  setPalette(ClassicPalette());
  QToolTip::setPalette(ClassicPalette());
  QFont sans("Liberation Sans");
  sans.setStyleHint(QFont::SansSerif);
  sans.setPixelSize(FONT_PIXELS);
  setFont(sans);
  setWindowIcon(IconOf({Glyph::SHIELD}));
}

DesktopApplication::~DesktopApplication() {
  if (signalEvent < 0) return;
  HandleTerminatingSignals(SIG_DFL);
  close(signalEvent);
  signalEvent = -1;
}

void DesktopApplication::DeferTermination(std::function<void()> lastAct) {
  const int event = eventfd(0, EFD_CLOEXEC);
  if (event < 0) return;
  signalEvent = event;
  auto* notifier = new QSocketNotifier(event, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, [event, act = std::move(lastAct)] {
    // Stands if the read fails, so that there is still a signal to raise.
    eventfd_t number = SIGTERM;
    eventfd_read(event, &number);
    act();
    // PostSignal has restored the default action, so this ends the process by the signal that
    // came, as its parent expects to see.
    std::raise(static_cast<int>(number));
  });
  // Comes last, as PostSignal needs signalEvent and the notifier has to be listening.
  HandleTerminatingSignals(PostSignal);
}

void ReportStartFailure(int& argc, char** argv, const char* title, std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  // The text is already on standard error, so without a display nothing is lost.
  if (!MayHaveDisplay()) return;
  // Set before the application is built, because its constructor may end the process through
  // ExitWithoutDisplay.
  quietWithoutDisplay = true;
  const DesktopApplication application(argc, argv, title);
  ShowHostTextBox(text, MessageIcon::STOP);
}

}  // namespace kavalon
