/*
 * Decides whether the desktop wants dark windows and, if so, gives Qt a dark palette. The portal
 * is asked first; where it gives no answer, GTK's environment variable and then its settings files
 * are consulted. Nothing is changed when the application's palette is dark already, so the
 * application object must exist before followDesktopColourScheme() runs.
 */
#include "platform/desktop/colour_scheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>
#include <QTextStream>
#include <cstdlib>

#include "platform/desktop/portal.h"

namespace desktop {

namespace {

// A name that is not empty always yields an answer, so a light theme gives false rather than
// nothing. "Adwaita:dark" and "Yaru-dark-blue" both count as dark.
std::optional<bool> darkThemeName(QString name) {
  name = name.trimmed().toLower();
  if (name.isEmpty()) return std::nullopt;
  return name.endsWith(QLatin1String(":dark")) || name.contains(QLatin1String("-dark")) ||
         name.endsWith(QLatin1String("dark"));
}

// GTK_THEME, then settings.ini of GTK 3 and 4 (what GNOME's settings write for
// programs outside it, and what other desktops' settings tools write).
std::optional<bool> gtkPrefersDark() {
  // A variable that is set ends the search here, and the settings files are not read.
  if (const char* theme = std::getenv("GTK_THEME"); theme && *theme)
    return darkThemeName(QString::fromUtf8(theme));
  QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
    QFile file(config + u'/' + QLatin1String(version) + QStringLiteral("/settings.ini"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    // A true prefer-dark key wins at once, wherever it stands in the file. A false one decides
    // nothing: the theme name answers instead, and without one the search goes on to the GTK 3
    // file.
    std::optional<bool> answer;
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QString line = in.readLine().trimmed();
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0) continue;
      const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed().toLower();
      if (key == QLatin1String("gtk-application-prefer-dark-theme")) {
        if (value == QLatin1String("1") || value == QLatin1String("true")) return true;
      } else if (key == QLatin1String("gtk-theme-name")) {
        answer = darkThemeName(value);
      }
    }
    if (answer) return answer;
  }
  return std::nullopt;
}

bool paletteIsDark(const QPalette& palette) {
  // Lightness runs from 0 to 255. The window colour of darkPalette() has 0x35, or 53, and so
  // counts as dark.
  return palette.color(QPalette::Window).lightness() < 128;
}

QPalette darkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x26, 0x26, 0x26), text(0xEE, 0xEE, 0xEE);
  const QColor disabled(0x80, 0x80, 0x80), highlight(0x2A, 0x82, 0xDA);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xFF, 0x60, 0x60));
  p.setColor(QPalette::Link, highlight.lighter(130));
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Light, window.lighter(150));
  p.setColor(QPalette::Midlight, window.lighter(125));
  p.setColor(QPalette::Mid, window.darker(130));
  p.setColor(QPalette::Dark, window.darker(160));
  p.setColor(QPalette::Shadow, Qt::black);
  // Setting a colour without a group fills every group, so the disabled shades have to come after
  // the general ones.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  p.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
  return p;
}

}  // namespace

std::optional<bool> desktopPrefersDark() {
  if (auto portal = portalPrefersDark()) return portal;
  return gtkPrefersDark();
}

void followDesktopColourScheme() {
  // Comparing with true sends both "light" and "no answer" out here.
  if (paletteIsDark(QApplication::palette()) || desktopPrefersDark() != true) return;
  // Fusion draws with the palette alone, so that every part turns dark.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);
  QApplication::setPalette(darkPalette());
}

}  // namespace desktop
