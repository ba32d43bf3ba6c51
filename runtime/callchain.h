// The call chain of an error report: frames opened by the named routines.
#pragma once

#include <string>
#include <vector>

namespace runtime {

struct FrameInfo {
  std::string name;
  int line = 0;
};

struct OpenFrame;

// Opens a frame for the routine `name` (a text that outlives the frame: the
// routines' names are literals) for the scope of the object.
class Frame {
 public:
  explicit Frame(const char* name, int line = __builtin_LINE());
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

 private:
  // The chain the frame was opened on: a process switch inside the scope must
  // not make it close a frame of another process.
  std::vector<OpenFrame>* chain_;
};

// Sets the current line of the innermost frame (the point of a failure).
void setCurrentLine(int line);

// The open frames, innermost first.
std::vector<FrameInfo> callChain();

}  // namespace runtime

#define TVX_ROUTINE(name) ::runtime::Frame tvxRoutineFrame_(name, __LINE__)
