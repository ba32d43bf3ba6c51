/*
 * Splits a script into commands with their line numbers. next() skips blank and comment lines,
 * cuts the rest into words and, after a put, gathers the text block. The end of a block shows only
 * on the line behind it, so that line is kept in pending_ for the following call.
 */
#include "tools/sonvel-script/script_reader.h"

namespace script {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

bool isBlockLine(const std::string& line) { return line == "|" || line.rfind("| ", 0) == 0; }

}  // namespace

std::vector<std::string> splitWords(const std::string& text, int lineNumber) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (blank(text[i])) {
      ++i;
      continue;
    }
    std::string word;
    // Quotes may only enclose a whole word; "" gives an empty word, which still counts as an
    // argument.
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) throw ScriptError{lineNumber, "unclosed quote"};
      word = text.substr(i + 1, close - i - 1);
      i = close + 1;
      if (i < text.size() && !blank(text[i])) {
        throw ScriptError{lineNumber, "a quoted word must end at a blank"};
      }
    } else {
      while (i < text.size() && !blank(text[i])) {
        if (text[i] == '"') throw ScriptError{lineNumber, "quote inside a word"};
        word += text[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool ScriptReader::readRaw(std::string& line) {
  if (pending_) {
    line = std::move(*pending_);
    pending_.reset();
    return true;  // its number is still the current one
  }
  if (!std::getline(in_, line)) return false;
  ++number_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::optional<ScriptLine> ScriptReader::next() {
  std::string line;
  while (readRaw(line)) {
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptLine result;
    result.number = number_;
    // Tested without its indentation, whereas a block line after put must start in the first
    // column. An indented one therefore ends the block and fails here.
    if (isBlockLine(line.substr(first))) throw ScriptError{number_, "text line without put"};
    result.words = splitWords(line, number_);
    if (result.words[0] == "put") {
      std::string text;
      while (readRaw(text)) {
        if (!isBlockLine(text)) {
          pending_ = std::move(text);
          break;
        }
        // "| ab" gives "ab"; both "|" and "| " give an empty line.
        result.block.push_back(text.size() > 2 ? text.substr(2) : std::string());
      }
    }
    return result;
  }
  return std::nullopt;
}

}  // namespace script
