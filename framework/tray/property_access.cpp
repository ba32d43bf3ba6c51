// SETPROPERTY, GETPROPERTY and DOMETHOD: the call shape by the argument
// count, the existence checks, then the row of the word.
#include <string>

#include "framework/errors/error_system.h"
#include "framework/tray/properties.h"
#include "framework/tray/property_rows.h"
#include "runtime/text.h"

namespace tvx {
namespace {

using properties::runRow;
using properties::Shape;
using runtime::Args;

// Words are compared in upper case, so "Title" and "TITLE" reach the same row; runRow itself does
// no case folding.
std::string upperWord(const Value& word) { return runtime::upperAscii(word.text()); }

// `word` must be given in upper case, as only the caller's value is folded before the comparison.
bool isWord(const Value& value, const char* word) { return upperWord(value) == word; }

void requireForm(const Value& formName) {
  if (!ISWINDOWDEFINED(formName)) {
    MSGTAVRIXERROR("Window: " + formName.text() + " is not defined.");
  }
}

void requireControl(const Value& controlName, const Value& formName) {
  if (!ISCONTROLDEFINED(controlName, formName)) {
    MSGTAVRIXERROR("Control: " + controlName.text() + " Of " + formName.text() + " Not defined.");
  }
}

// The checks below use their records right after calling this, with no else branch, so they depend
// on MSGTAVRIXERROR not returning.
[[noreturn]] void notInContainer() { MSGTAVRIXERROR("Control Does Not Belong To Container"); }

// Existence is tested first, so the type is never asked of an undefined control; the caller then
// falls through to requireControl, which reports it.
bool namesKind(const Value& controlName, const Value& formName, const char* kind) {
  return ISCONTROLDEFINED(controlName, formName) && GETCONTROLTYPE(controlName, formName) == kind;
}

// Null when the form or the control is missing. The form is tested first and the index is looked
// up last, once both are known. The pointer refers to the record itself, so use it at once and do
// not keep it.
const ControlRecord* definedControl(const Value& controlName, const Value& formName) {
  if (!ISWINDOWDEFINED(formName) || !ISCONTROLDEFINED(controlName, formName)) return nullptr;
  return &control(GETCONTROLINDEX(controlName, formName));
}

// A control belongs to the split box when its ContainerHandle equals the form's SplitBoxHandle. A
// form without a split box has a null handle there and is refused, so two null handles never count
// as a match.
void requireInSplitBox(const Value& formName, const Value& controlName) {
  const ControlRecord* record = definedControl(controlName, formName);
  if (!record) notInContainer();
  const platform::Window box = form(GETFORMINDEX(formName)).SplitBoxHandle;
  if (!box || record->details().ContainerHandle != box) notInContainer();
}

// The button's ContainerHandle must be the toolbar's own window. A toolbar whose Handle is null is
// refused before the comparison, for the same reason as in the split box check.
void requireOnToolbar(const Value& formName, const Value& toolbar, const Value& button) {
  const ControlRecord* bar = definedControl(toolbar, formName);
  const ControlRecord* record = definedControl(button, formName);
  if (!bar || !record || !bar->Handle || record->details().ContainerHandle != bar->Handle)
    notInContainer();
}

// A tab keeps one list of window handles per page.
void requireOnTabPage(const Value& formName, const Value& tab, const Value& page,
                      const Value& controlName) {
  const ControlRecord* tabRecord = definedControl(tab, formName);
  const ControlRecord* record = definedControl(controlName, formName);
  if (!tabRecord || !record || tabRecord->Type != "TAB" || !page.isNumber()) notInContainer();
  const List& pages = tabRecord->PageMap.list();
  // Pages count from 1 for the caller and from 0 in the list: page 2 reads pages[1], while page 0,
  // or page 4 of 3, is refused before the subtraction.
  const std::int64_t number = page.whole();
  if (number < 1 || number > static_cast<std::int64_t>(pages.size())) notInContainer();
  const List& windows = pages[static_cast<std::size_t>(number - 1)].list();
  // A control may own several windows, so any one of them found on the page is enough. The list is
  // a copy, and adding the main handle leaves the record unchanged.
  std::vector<platform::Window> own = record->details().Handles;
  own.push_back(record->Handle);
  for (const Value& window : windows) {
    for (platform::Window mine : own) {
      // Page entries are stored as numbers and compared with the raw handle value. A null handle
      // of the control is skipped, or it would match a zero entry.
      if (mine && window.isNumber() && static_cast<std::uintptr_t>(window.whole()) == mine.value) {
        return;
      }
    }
  }
  notInContainer();
}

// The call without the arguments from `first`, `count` of them.
Args without(const Args& args, std::size_t first, std::size_t count) {
  // With first 1 and count 1, (form, "SPLITBOX", control, word, value) becomes (form, control,
  // word, value). first + count must not exceed the number of arguments, since both copies use
  // plain iterator arithmetic.
  Args rest(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first));
  rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(first + count), args.end());
  return rest;
}

bool isSplitBox(const Args& a) { return a.size() > 1 && isWord(a[1], "SPLITBOX"); }

// form, "SPLITBOX", control, ... -> form, control, ...
Args leaveSplitBox(const Args& a) {
  // Reads a[2], so callers must have at least three arguments. Membership is checked before the
  // marker is dropped, as the shorter call no longer tells which container was named.
  requireInSplitBox(a[0], a[2]);
  return without(a, 1, 1);
}

// form, tab, page, control, ... -> form, control, ...
Args leaveTabPage(const Args& a) {
  // Reads a[3], so callers need at least four arguments. Tab and page are both dropped: (form,
  // tab, 2, control, word, value) becomes a four-argument call.
  requireOnTabPage(a[0], a[1], a[2], a[3]);
  return without(a, 1, 2);
}

}  // namespace

void SETPROPERTY(const Args& a) {
  switch (a.size()) {
    case 3:
      requireForm(a[0]);
      runRow(Shape::Set3, upperWord(a[1]), a);
      return;
    case 4:
      requireControl(a[1], a[0]);
      runRow(Shape::Set4, upperWord(a[2]), a);
      return;
    case 5:
      // The shorter call is dispatched afresh by its new count. The list picks the plain overload
      // over the template of the header, so it is not wrapped as a single argument.
      if (isSplitBox(a)) return SETPROPERTY(leaveSplitBox(a));
      // Five arguments can mean toolbar, button, word, value or control, word, index, value; the
      // type of the named control decides. The toolbar form goes on as a four-argument call.
      if (namesKind(a[1], a[0], "TOOLBAR")) {
        requireOnToolbar(a[0], a[1], a[2]);
        return SETPROPERTY(without(a, 1, 1));
      }
      requireControl(a[1], a[0]);
      runRow(Shape::Set5, upperWord(a[2]), a);
      return;
    case 6:
      if (isSplitBox(a)) return SETPROPERTY(leaveSplitBox(a));
      // The word tests come before the page test: (form, grid, "CELL", row, column, value) has a
      // word in the place where a tab call has its page number.
      if (isWord(a[2], "CELL")) {
        requireControl(a[1], a[0]);
        runRow(Shape::Set6, "CELL", a);
        return;
      }
      if (isWord(a[2], "HEADERIMAGE")) {
        runRow(Shape::Set6, "HEADERIMAGE", a);
        return;
      }
      if (a[2].isNumber()) return SETPROPERTY(leaveTabPage(a));
      return;
    case 7:
    case 8:
      // These counts exist only as container calls. Eight arguments (form, "SPLITBOX", tab, page,
      // control, word, index, value) shrink to seven, then to five, and end in Set5.
      if (isSplitBox(a)) return SETPROPERTY(leaveSplitBox(a));
      if (a[2].isNumber()) return SETPROPERTY(leaveTabPage(a));
      return;
    default:
      return;
  }
}

Value GETPROPERTY(const Args& a) {
  switch (a.size()) {
    case 2:
      requireForm(a[0]);
      return runRow(Shape::Get2, upperWord(a[1]), a);
    case 3:
      // Tested before requireControl, because these words stand where a control name would and
      // need not name a defined control.
      if (isWord(a[1], "VSCROLLBAR") || isWord(a[1], "HSCROLLBAR")) {
        requireForm(a[0]);
        return Value();  // the form's own scroll bars: not used here
      }
      requireControl(a[1], a[0]);
      return runRow(Shape::Get3, upperWord(a[2]), a);
    case 4:
      if (isSplitBox(a)) return GETPROPERTY(leaveSplitBox(a));
      if (namesKind(a[1], a[0], "TOOLBAR")) {
        requireOnToolbar(a[0], a[1], a[2]);
        return GETPROPERTY(without(a, 1, 1));
      }
      requireControl(a[1], a[0]);
      // The index is checked here, before any row runs: a text, 0 or 0.5 raises the error, 1
      // passes.
      if (isWord(a[2], "COLUMNWIDTH") && (!a[3].isNumber() || a[3].number() < 1)) {
        MSGTAVRIXERROR("Control: " + a[1].text() + " Of " + a[0].text() +
                       ". Unproper or empty index param.");
      }
      return runRow(Shape::Get4, upperWord(a[2]), a);
    case 5:
      if (isSplitBox(a)) return GETPROPERTY(leaveSplitBox(a));
      if (isWord(a[2], "CELL")) {
        requireControl(a[1], a[0]);
        return runRow(Shape::Get5, "CELL", a);
      }
      if (a[2].isNumber()) return GETPROPERTY(leaveTabPage(a));
      return Value();
    case 6:
    case 7:
      // As with setting, each container level is peeled off in turn: seven arguments with
      // "SPLITBOX" become six, and a page number then leaves four.
      if (isSplitBox(a)) return GETPROPERTY(leaveSplitBox(a));
      if (a[2].isNumber()) return GETPROPERTY(leaveTabPage(a));
      return Value();
    default:
      return Value();
  }
}

void DOMETHOD(const Args& a) {
  const std::size_t count = a.size();
  if (count == 2) {
    // "Activate" also takes a list of form names, which is not checked here.
    if (a[0].isText()) requireForm(a[0]);
    runRow(Shape::Do2, upperWord(a[1]), a);
    return;
  }
  if (count == 3) {
    requireControl(a[1], a[0]);
    runRow(Shape::Do3, upperWord(a[2]), a);
    return;
  }
  // Eight and nine arguments are let through only so that a container prefix can be removed: nine
  // with "SPLITBOX" give eight, and a tab page then gives six.
  if (count < 4 || count > 9) return;
  if (isSplitBox(a)) return DOMETHOD(leaveSplitBox(a));
  // A page call needs at least form, tab, page, control and word. With four arguments, removing
  // tab and page would leave two, which would be read as a form method.
  if (count >= 5 && a[2].isNumber()) return DOMETHOD(leaveTabPage(a));
  if (count > 7) return;
  requireControl(a[1], a[0]);
  const Shape shape = count == 4   ? Shape::Do4
                      : count == 5 ? Shape::Do5
                      : count == 6 ? Shape::Do6
                                   : Shape::Do7;
  runRow(shape, upperWord(a[2]), a);
}

}  // namespace tvx
