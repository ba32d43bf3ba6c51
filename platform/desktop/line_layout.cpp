#include "platform/desktop/line_layout.h"

#include <algorithm>

namespace desktop {

namespace {

using Measure = std::function<int(const QString&)>;

// Words run onto a line while they fit; a word wider than `limit` has a line of its own.
std::vector<QStringList> greedy(const QStringList& words, const Measure& width, int limit) {
  std::vector<QStringList> lines;
  for (const QString& word : words) {
    if (!lines.empty() && width((lines.back() + QStringList{word}).join(u' ')) <= limit)
      lines.back() << word;
    else
      lines.push_back({word});
  }
  return lines;
}

std::vector<QStringList> paragraphLines(const QStringList& words, const Measure& width,
                                        int maxWidth) {
  std::vector<QStringList> lines = greedy(words, width, maxWidth);
  if (lines.size() < 2) return lines;
  // The narrowest limit that needs no more lines evens them out and fills the last.
  int low = 1, high = maxWidth;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (greedy(words, width, mid).size() <= lines.size())
      high = mid;
    else
      low = mid + 1;
  }
  lines = greedy(words, width, low);
  // A lone word still left takes the word before it along, where that line keeps two.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].size() != 1 || lines[i - 1].size() < 3) continue;
    QStringList moved = QStringList{lines[i - 1].back()} + lines[i];
    if (width(moved.join(u' ')) > maxWidth) continue;
    lines[i - 1].removeLast();
    lines[i] = moved;
  }
  return lines;
}

}  // namespace

QStringList boxLines(const QString& text, const Measure& width, int maxWidth) {
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList out;
  for (const QString& paragraph : plain.split(u'\n')) {
    const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
      out << QString();
      continue;
    }
    for (const QStringList& line : paragraphLines(words, width, maxWidth)) out << line.join(u' ');
  }
  return out;
}

}  // namespace desktop
