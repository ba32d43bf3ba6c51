/*
 * Starts a private X server and message bus as child processes and ends them again. start() looks
 * for both programs, tries display numbers until an Xvfb answers, then writes a bus configuration
 * and runs dbus-daemon with it. The display and bus address are kept for the accessors. When
 * start() fails halfway, the destructor still ends whatever is running.
 */
#include "tests/desktop/desktop_session.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace desktop_test {

void endWithParent(QProcess& p) {
  // The modifier runs in the child before the program is loaded, and the setting survives the
  // exec. Linux ties it to the thread that started the child, so that thread must live as long as
  // the session.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

double residentMiB(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The kernel gives VmRSS in kB: 20480 becomes 20.
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

namespace {
// Asks politely first and kills after three seconds; a null or finished process is left alone.
void end(std::unique_ptr<QProcess>& p) {
  if (!p || p->state() == QProcess::NotRunning) return;
  p->terminate();  // by its own process id
  if (!p->waitForFinished(3000)) {
    p->kill();
    p->waitForFinished(3000);
  }
}
}  // namespace

DesktopSession::~DesktopSession() {
  // The daemon ends before its configuration file is removed.
  end(dbus_);
  end(xvfb_);
  if (!busConfig_.empty()) std::filesystem::remove(busConfig_);
}

bool DesktopSession::start(std::string& why) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    why = "Xvfb is not installed";
    return false;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
    why = "dbus-daemon is not installed";
    return false;
  }
  // Starting from the process id keeps parallel test runs apart: id 12345 begins at display 545.
  for (int n = 100 + ::getpid() % 700, tries = 0; tries < 50; ++n, ++tries) {
    if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    xvfb_ = std::make_unique<QProcess>();
    endWithParent(*xvfb_);
    xvfb_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
    // A program that cannot be launched would fail on other numbers too, so no more are tried.
    if (!xvfb_->waitForStarted(5000)) break;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    // Up to 100 waits of 50 ms, about five seconds, cut short when Xvfb exits.
    for (int i = 0; i < 100 && xvfb_->state() != QProcess::NotRunning; ++i) {
      if (std::filesystem::exists(socket)) break;
      xvfb_->waitForFinished(50);
    }
    // The socket alone could belong to another server; our own must be running as well.
    if (std::filesystem::exists(socket) && xvfb_->state() == QProcess::Running) {
      display_ = ":" + std::to_string(n);
      break;
    }
    end(xvfb_);
  }
  if (display_.empty()) {
    why = "Xvfb did not start";
    return false;
  }
  // A bus that starts no service of the machine's (a desktop portal would
  // answer the file dialog): what the tests need, they own themselves.
  busConfig_ = (std::filesystem::temp_directory_path() /
                ("sonvel-test-bus-" + std::to_string(::getpid()) + ".conf"))
                   .string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // daemon reads it.
  std::ofstream(busConfig_) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                               "Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/"
                               "busconfig.dtd\">\n"
                               "<busconfig><type>session</type>"
                               "<listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                               "<policy context=\"default\"><allow send_destination=\"*\" "
                               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                               "<allow own=\"*\"/></policy></busconfig>\n";
  dbus_ = std::make_unique<QProcess>();
  endWithParent(*dbus_);
  dbus_->start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + QString::fromStdString(busConfig_),
                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  // The printed address doubles as the sign that the bus is ready.
  if (!dbus_->waitForReadyRead(10000)) {
    why = "dbus-daemon did not start";
    return false;
  }
  bus_ = dbus_->readLine().trimmed().toStdString();
  return !bus_.empty();
}

}  // namespace desktop_test
