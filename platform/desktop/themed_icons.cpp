/*
 * Looks a picture up by name in the desktop's icon theme and falls back on the program's own art.
 * themeIconName turns a resource name into a theme name; themedIcon wraps such a name and a
 * fallback in a QIcon whose engine chooses between the two at each request. As the engine keeps no
 * result, an icon handed out earlier follows a change of theme.
 */
#include "platform/desktop/themed_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace desktop {

namespace {

bool sameName(const std::string& a, const char* b) {
  // With both ends given the lengths must agree too: "OPENED" does not match "OPEN".
  return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                    [](char x, char y) {
                      // toupper is undefined for negative values other than EOF, which a plain
                      // char may hold, hence the casts.
                      return std::toupper(static_cast<unsigned char>(x)) ==
                             std::toupper(static_cast<unsigned char>(y));
                    });
}

class ThemedIconEngine : public QIconEngine {
 public:
  ThemedIconEngine(QString name, QIcon fallback)
      : name_(std::move(name)), fallback_(std::move(fallback)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    shown().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return shown().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return shown().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return shown().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return shown().availableSizes(mode, state);
  }
  QString iconName() override { return name_; }
  QString key() const override { return QStringLiteral("desktop::ThemedIconEngine"); }
  QIconEngine* clone() const override { return new ThemedIconEngine(name_, fallback_); }

 private:
  // Asked each time: the theme may change while the program runs (Qt caches
  // the look-up itself).
  QIcon shown() const {
    QIcon themed = QIcon::fromTheme(name_);
    // A themed icon that offers no sizes counts as missing, and the fallback is drawn instead.
    return themed.availableSizes().isEmpty() ? fallback_ : themed;
  }

  QString name_;
  QIcon fallback_;
};

}  // namespace

QString themeIconName(const std::string& resourceName) {
  static constexpr std::array<std::pair<const char*, const char*>, 9> kNames{{
      {"BACK", "media-skip-backward"},
      {"NEXT", "media-skip-forward"},
      {"OPEN", "document-open"},
      {"EXIT", "application-exit"},
      {"INFO", "help-about"},
      {"MAIL", "mail-message-new"},
      {"MAIN", "sonvel"},
      {"PAUSE", "sonvel-paused"},
      {"STOP", "sonvel-stopped"},
  }};
  // "pause" gives "sonvel-paused"; a name not listed falls through to the empty string.
  for (const auto& [resource, theme] : kNames)
    if (sameName(resourceName, resource)) return QString::fromLatin1(theme);
  return {};
}

QIcon themedIcon(const QString& name, const QIcon& fallback) {
  // The QIcon takes ownership of the engine.
  return QIcon(new ThemedIconEngine(name, fallback));
}

}  // namespace desktop
