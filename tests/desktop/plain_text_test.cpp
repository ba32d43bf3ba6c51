// Texts that reach Qt as plain text: the labels of the exported menu and the
// tooltip of the XEmbed tray.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/desktop/exported_label.h"
#include "platform/desktop/tray.h"

namespace desktop_test {
namespace {

// Qt's exported menu turns the first "&" into dbusmenu's "_"; a host then
// shows "__" as "_" and no other "_".
QString shownByHost(QString exported) {
  if (qsizetype first = exported.indexOf(u'&'); first >= 0 && first + 1 < exported.size())
    exported[first] = u'_';
  QString shown;
  for (qsizetype i = 0; i < exported.size(); ++i) {
    if (exported[i] != u'_') {
      shown += exported[i];
    } else if (i + 1 < exported.size() && exported[i + 1] == u'_') {
      shown += u'_';
      ++i;
    }
  }
  return shown;
}

TEST(ExportedMenuText, AHostShowsWhatTheCaptionShows) {
  struct Case {
    const char* caption;
    const char* exported;
    const char* shown;
  } cases[] = {
      {"E&xit", "E&xit", "Exit"},
      {"Tom && Jerry (0'01)", "Tom && Jerry (0'01)", "Tom & Jerry (0'01)"},
      {"A && B && C", "A && B & C", "A & B & C"},
      {"<b>&&amp; (0'01)", "<b>&&amp; (0'01)", "<b>&amp; (0'01)"},
      {"&Open... && more", "&Open... & more", "Open... & more"},
      {"a && &b", "a && b", "a & b"},  // the key after a shown "&" cannot be kept
      {"snake_case", "snake__case", "snake_case"},
      {"end&", "end", "end"},
  };
  for (const Case& c : cases) {
    const QString exported = desktop::exportedMenuText(QString::fromUtf8(c.caption));
    EXPECT_EQ(exported.toStdString(), c.exported) << c.caption;
    EXPECT_EQ(shownByHost(exported).toStdString(), c.shown) << c.caption;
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
