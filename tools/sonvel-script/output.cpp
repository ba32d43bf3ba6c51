/*
 * Prints text with the root's path masked and flushes after each line, so output appears as it
 * happens.
 */
#include "tools/sonvel-script/output.h"

namespace script {

std::string Output::withoutRoot(const std::string& text) const {
  // An empty root would be found at every position without moving the search on, and the loop
  // would not end.
  if (root_.empty()) return text;
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(root_); at != std::string::npos; at = text.find(root_, from)) {
    result.append(text, from, at - from);
    result += "<root>";
    // Goes on behind the match: with root "/r", "/r/a /r/b" becomes "<root>/a <root>/b".
    from = at + root_.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

void Output::line(const std::string& text) {
  out_ << withoutRoot(text) << '\n';
  out_.flush();
}

std::string escapeLineBreaks(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\r') {
      result += "\\r";
    } else if (c == '\n') {
      result += "\\n";
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace script
