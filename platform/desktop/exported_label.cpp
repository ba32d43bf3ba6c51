#include "platform/desktop/exported_label.h"

namespace desktop {

QString dbusMenuLabel(const QString& caption) {
  QString label;
  label.reserve(caption.size() + 2);
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption.at(i);
    if (c == u'&') {
      if (i + 1 >= caption.size()) break;  // a lone "&" at the end shows nothing
      if (caption.at(i + 1) == u'&') {
        label += u'&';
        ++i;
      } else {
        label += u'_';  // the access key follows
      }
    } else if (c == u'_') {
      label += QStringLiteral("__");
    } else {
      label += c;
    }
  }
  return label;
}

}  // namespace desktop
