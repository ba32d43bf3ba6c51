#include "platform/desktop/exported_label.h"

namespace desktop {

QString exportedMenuText(const QString& caption) {
  QString text;  // as dbusmenu writes it, "_" of the access key not yet placed
  qsizetype key = -1;
  qsizetype firstAmpersand = -1;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption.at(i);
    if (c == u'&') {
      if (i + 1 >= caption.size()) break;  // a lone "&" at the end shows nothing
      if (caption.at(i + 1) != u'&') {
        if (key < 0) key = text.size();
        continue;
      }
      ++i;  // "&&" is one "&"
      if (firstAmpersand < 0) firstAmpersand = text.size();
      text += u'&';
    } else if (c == u'_') {
      text += QStringLiteral("__");
    } else {
      text += c;
    }
  }
  // Qt turns the first "&" into "_": there it must mark the key.
  if (key >= 0 && (firstAmpersand < 0 || firstAmpersand >= key)) {
    text.insert(key, u'&');
  } else if (firstAmpersand >= 0) {
    text.insert(firstAmpersand, u'&');  // "_&": the "&" shown, as the key
  }
  return text;
}

}  // namespace desktop
