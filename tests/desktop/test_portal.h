// A stand-in XDG desktop portal on the test's session bus: it tells a colour
// scheme and answers the file chooser with the files the test names.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <atomic>
#include <mutex>

namespace desktop_test {

class TestPortal : public QDBusVirtualObject {
 public:
  explicit TestPortal(QDBusConnection bus);
  ~TestPortal() override;
  bool start();  // owns the portal's name

  // 1 dark, 2 light, 0 no preference.
  void setColourScheme(unsigned scheme) { scheme_ = scheme; }
  // What the file chooser answers: these files, or a cancel when empty.
  void chooseFiles(const QStringList& paths);

  struct Asked {
    QString title;
    bool multiple = false;
    QStringList filterNames;
    QString folder;
  };
  int timesAsked() const { return asked_; }
  Asked lastAsked() const;

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  QString introspect(const QString& path) const override;

 private:
  QDBusConnection bus_;
  std::atomic<unsigned> scheme_{0};
  std::atomic<int> asked_{0};
  mutable std::mutex mutex_;
  QStringList answer_;
  Asked last_;
  int requests_ = 0;
};

}  // namespace desktop_test
