// What the driver prints: every line goes through here, so that the root's path
// is always written "<root>".
#pragma once

#include <ostream>
#include <string>

namespace script {

class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) {}
  void setRoot(std::string root) { root_ = std::move(root); }
  const std::string& root() const { return root_; }

  // The line with the root's path replaced.
  void line(const std::string& text);
  std::string withoutRoot(const std::string& text) const;

 private:
  std::ostream& out_;
  std::string root_;
};

// CR and LF written as \r and \n, so a text stays on its line.
std::string escapeLineBreaks(const std::string& text);

}  // namespace script
