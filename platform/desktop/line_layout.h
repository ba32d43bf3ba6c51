// Lines for a box's text: each paragraph on lines of about equal width, none
// of them a lone word when the paragraph has more.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace desktop {

// The lines of `text` (paragraphs apart at "\r\n" or "\n") no wider than
// `maxWidth` as `width` measures them, where a word allows it.
QStringList boxLines(const QString& text, const std::function<int(const QString&)>& width,
                     int maxWidth);

}  // namespace desktop
