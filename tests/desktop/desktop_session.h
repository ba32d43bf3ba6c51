// A private desktop session for end-to-end tests: Xvfb and a D-Bus session bus
// started by the test and ended by their process ids.
#pragma once

#include <QProcess>
#include <memory>
#include <string>

namespace desktop_test {

// Children the test starts end with it, even when the test process is killed.
void endWithParent(QProcess& p);
// The resident memory of a running process, in MiB (0 when it is gone).
double residentMiB(qint64 pid);

class DesktopSession {
 public:
  ~DesktopSession();
  // False (with the reason) when Xvfb or dbus-daemon cannot run here.
  bool start(std::string& why);
  const std::string& display() const { return display_; }
  const std::string& busAddress() const { return bus_; }

 private:
  std::unique_ptr<QProcess> xvfb_, dbus_;
  std::string display_, bus_, busConfig_;
};

}  // namespace desktop_test
