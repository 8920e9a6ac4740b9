#include "platform/desktop/desktop_shell.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "platform/machine/programs.h"

namespace kavalon {

bool DesktopShell::WinExec(std::string_view commandLine) {
  const std::optional<HostCommand> command = HostCommandOf(machine_, commandLine);
  if (!command) return false;
  QStringList arguments;
  for (const std::string& argument : command->arguments) arguments << QString::fromStdString(argument);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(MACHINE_VARIABLE, QFile::decodeName(machine_.Folder().c_str()));

  QProcess process;
  process.setProgram(QFile::decodeName(command->program.c_str()));
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  return process.startDetached();
}

bool DesktopShell::DdeInitiate(std::string_view application, std::string_view topic) {
  conversing_ = server_.Serves(application, topic);
  return conversing_;
}

bool DesktopShell::DdeExecute(std::string_view commands) {
  constexpr int ACKNOWLEDGED = 0;
  constexpr int FAILED = 1;
  if (!conversing_) return false;

  QEventLoop wait;
  // An acknowledgement that comes too late finds nobody waiting.
  const DdeServer::Acknowledge acknowledge = [waiting = QPointer(&wait)](bool done) {
    if (waiting) waiting->exit(done ? ACKNOWLEDGED : FAILED);
  };
  QTimer::singleShot(0, &wait, [&] {
    QTimer::singleShot(patience_, &wait, [&wait] { wait.exit(FAILED); });
    server_.Execute(commands, acknowledge);
  });
  return wait.exec(QEventLoop::ExcludeUserInputEvents) == ACKNOWLEDGED;
}

}  // namespace kavalon
