// Texts shown as they are: the labels of the exported menu and the tooltip of
// the XEmbed tray.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/desktop/exported_label.h"
#include "platform/desktop/tray.h"

namespace desktop_test {
namespace {

// A host shows "__" as "_" and no other "_" (the first marks the access key).
QString shownByHost(const QString& label) {
  QString shown;
  for (qsizetype i = 0; i < label.size(); ++i) {
    if (label[i] != u'_') {
      shown += label[i];
    } else if (i + 1 < label.size() && label[i + 1] == u'_') {
      shown += u'_';
      ++i;
    }
  }
  return shown;
}

TEST(DBusMenuLabel, AHostShowsWhatTheCaptionShows) {
  struct Case {
    const char* caption;
    const char* label;
    const char* shown;
  } cases[] = {
      {"E&xit", "E_xit", "Exit"},
      {"Tom && Jerry (0'01)", "Tom & Jerry (0'01)", "Tom & Jerry (0'01)"},
      {"A && B && C", "A & B & C", "A & B & C"},
      {"<b>&&amp; (0'01)", "<b>&amp; (0'01)", "<b>&amp; (0'01)"},
      {"&Open... && more", "_Open... & more", "Open... & more"},
      {"a && &b", "a & _b", "a & b"},
      {"snake_case &and_more", "snake__case _and__more", "snake_case and_more"},
      {"end&", "end", "end"},
  };
  for (const Case& c : cases) {
    const QString label = desktop::dbusMenuLabel(QString::fromUtf8(c.caption));
    EXPECT_EQ(label.toStdString(), c.label) << c.caption;
    EXPECT_EQ(shownByHost(label).toStdString(), c.shown) << c.caption;
  }
}

TEST(TrayToolTip, TheXEmbedTooltipShowsMarkupAsText) {
  for (const char* tip : {"<b>&amp; (0'01)", "Tom & Jerry (0'01)", "  spaced  (0'02)"}) {
    QTextDocument shown;
    shown.setHtml(desktop::trayToolTip(tip, false));
    EXPECT_EQ(shown.toPlainText().toStdString(), tip);
    EXPECT_EQ(desktop::trayToolTip(tip, true).toStdString(), tip);  // a title is plain already
  }
}

}  // namespace
}  // namespace desktop_test
