// Reads a scenario script line by line: words (double quotes group blanks), and
// the "| " text block that follows a put.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace script {

struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;  // words[0] is the command
  std::vector<std::string> block;  // the "| " lines after it, prefix removed (put only)
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Splits a command line into words; a word in double quotes may hold blanks.
// Throws ScriptError on an unclosed or misplaced quote.
std::vector<std::string> splitWords(const std::string& text, int lineNumber);

class ScriptReader {
 public:
  explicit ScriptReader(std::istream& in) : in_(in) {}
  // The next command line; none at the end. Blank lines and "#" lines are skipped.
  std::optional<ScriptLine> next();

 private:
  bool readRaw(std::string& line);
  std::istream& in_;
  int number_ = 0;
  std::optional<std::string> pending_;  // a line read ahead past a text block
};

}  // namespace script
