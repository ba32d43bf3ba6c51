// sonvel-script [--keep] FILE|-: runs a scenario script against the player on the
// simulated platform and prints what a user would see.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/sonvel-script/output.h"
#include "tools/sonvel-script/scenario.h"
#include "tools/sonvel-script/script_reader.h"

namespace {

// The exit status. kUsage also covers a script that cannot be opened and a root folder that cannot
// be made; kUnparsable is for a ScriptError raised while running.
constexpr int kScriptRan = 0;
constexpr int kUsage = 1;
constexpr int kUnparsable = 2;

// mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer ending in
// NUL. An empty result means failure.
std::string makeRoot() {
  std::string pattern = "/tmp/sonvel-scenario-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  std::string root(buffer.data());
  std::filesystem::create_directories(root + "/prog");
  std::filesystem::create_directories(root + "/docs");
  return root;
}

// Reads and runs one line at a time, so the lines before a faulty one have already taken effect
// and been printed.
int runScript(std::istream& in, const std::string& root) {
  script::Output output(std::cout);
  output.setRoot(root);
  script::Scenario scenario(output, root);
  script::ScriptReader reader(in);
  try {
    while (auto line = reader.next()) scenario.run(*line);
  } catch (const script::ScriptError& error) {
    // Puts the scenario's output ahead of the error when both streams go to the same place.
    std::cout.flush();
    std::cerr << "sonvel-script: line " << error.line << ": " << error.message << '\n';
    return kUnparsable;
  }
  return kScriptRan;
}

}  // namespace

int main(int argc, char** argv) {
  bool keep = false;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--keep") {
      keep = true;
    } else if (file.empty()) {
      file = argument;
    } else {
      // A second file name empties the first, which leads into the usage message below.
      file.clear();
      break;
    }
  }
  if (file.empty()) {
    std::cerr << "usage: sonvel-script [--keep] FILE|-\n";
    return kUsage;
  }
  std::ifstream scriptFile;
  if (file != "-") {
    scriptFile.open(file, std::ios::binary);
    if (!scriptFile) {
      std::cerr << "sonvel-script: cannot read " << file << '\n';
      return kUsage;
    }
  }
  // Made only after the arguments and the script have passed, so those failures leave no folder
  // behind.
  std::string root = makeRoot();
  if (root.empty()) {
    std::cerr << "sonvel-script: cannot create a folder in /tmp\n";
    return kUsage;
  }
  int status = runScript(file == "-" ? std::cin : scriptFile, root);
  if (keep) {
    std::cerr << "sonvel-script: kept " << root << '\n';
  } else {
    // With an error code remove_all reports failure without throwing, and the script's own status
    // is still returned.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  return status;
}
