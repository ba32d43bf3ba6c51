// The splitter of the section listings.
#include "framework/services/ini.h"

namespace tvx {

List SPLIT(const std::string& text, const std::string& separator) {
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  std::string sep = blank(separator) ? " " : separator;
  if (blank(text)) return {};
  auto first = text.find_first_not_of(' ');
  auto last = text.find_last_not_of(' ');
  std::string rest = text.substr(first, last - first + 1);
  List pieces;
  // One character is skipped after each piece, whatever the separator's length.
  for (auto at = rest.find(sep); at != std::string::npos; at = rest.find(sep)) {
    pieces.emplace_back(rest.substr(0, at));
    rest.erase(0, at + 1);
  }
  pieces.emplace_back(rest);
  return pieces;
}

}  // namespace tvx
