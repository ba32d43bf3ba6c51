/*
 * Maps each property or method word to a handler, separately for every call shape, and runs it.
 * runRow looks the word up in the shape's index, which is built once from the static tables, and
 * passes the caller's arguments on unchanged. Handlers read those arguments by position, so a row
 * fits only a shape that supplies the positions it reads. The handlers that act forward to the
 * form, tray, menu and player routines; the many words bound to notUsedHere give an empty value,
 * just as an unknown word does.
 */
#include "framework/tray/property_rows.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/forms.h"
#include "framework/services/player_control.h"
#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "framework/tray/tray_icon.h"

namespace tvx::properties {
namespace {

using runtime::Args;
using Handler = Value (*)(const Args&);

// Several words may share one handler, such as "PICTURE" and "ICON". The words are views of string
// literals, which live as long as the program, so the index can reuse them as keys without
// copying. The handler is a plain function pointer and can hold no state.
struct Row {
  std::vector<std::string_view> words;
  Handler run;
};

// Rows of form features and control kinds that this program does not use:
// they are recognised, so that no other row takes their words, and do nothing.
Value notUsedHere(const Args&) { return Value(); }

// The arguments hold the form first and the control second, while the registry routines take the
// control first; hence a[1], a[0] here and in the handlers below.
std::string typeOf(const Args& a) { return GETCONTROLTYPE(a[1], a[0]); }
bool isMenuEntry(const Args& a) {
  const std::string type = typeOf(a);
  return type == "MENU" || type == "POPUP";
}
bool isPlayer(const Args& a) { return typeOf(a) == "PLAYER"; }
// Looks the record up anew at each call. Handlers ask again instead of keeping the reference
// across calls that may change the registry.
ControlRecord& recordOf(const Args& a) { return control(GETCONTROLINDEX(a[1], a[0])); }

// Form rows.
Value setNotifyIcon(const Args& a) { return SETNOTIFYICONNAME(a[0], a[2]); }
// In the three-argument shape the value is a[2]; a[1] is the word itself. The returned success
// flag reaches runRow's caller, but SETPROPERTY drops it.
Value setNotifyTooltip(const Args& a) { return SETNOTIFYICONTOOLTIP(a[0], a[2]); }
Value getFormName(const Args& a) { return GETFORMNAME(a[0]); }
Value getNotifyIcon(const Args& a) { return GETNOTIFYICONNAME(a[0]); }
Value getNotifyTooltip(const Args& a) { return GETNOTIFYICONTOOLTIP(a[0]); }
Value activateForm(const Args& a) {
  // ACTIVATEWINDOW is given a list here in either case: a single name "Main" becomes a list of
  // one, and a list passes through as it is.
  ACTIVATEWINDOW(a[0].isList() ? a[0] : Value(List{a[0]}));
  return Value();
}
Value releaseForm(const Args& a) {
  RELEASEWINDOW(a[0]);
  return Value();
}
Value showForm(const Args& a) {
  SHOWWINDOW(a[0]);
  return Value();
}
Value hideForm(const Args& a) {
  HIDEWINDOW(a[0]);
  return Value();
}

// Control rows.
Value setChecked(const Args& a) {
  // The checked state exists here only for menu entries. Other controls are left alone without an
  // error, and getChecked gives an empty value for them.
  if (!isMenuEntry(a)) return Value();
  if (a[3].isTrue()) {
    CHECKMENUITEM(a[1], a[0]);
  } else {
    UNCHECKMENUITEM(a[1], a[0]);
  }
  return Value();
}

Value getChecked(const Args& a) {
  if (!isMenuEntry(a)) return Value();
  return ISMENUITEMCHECKED(a[1], a[0]);
}

// The generic enabling of controls: menu entries in their menu, windows otherwise.
Value setEnabled(const Args& a) {
  const bool enable = a[3].isTrue();
  // Menu entries are handled by name through the menu routines, so they never reach the window
  // branch, whatever their Handle holds.
  if (isMenuEntry(a)) {
    if (enable) {
      ENABLEMENUITEM(a[1], a[0]);
    } else {
      DISABLEMENUITEM(a[1], a[0]);
    }
  } else if (const platform::Window window = recordOf(a).Handle) {
    platform::os().enableWindow(window, enable);
  }
  // Stored for every kind of control, since getEnabled answers from this flag for everything but
  // "MENU". The record is looked up again after the calls above.
  recordOf(a).Enabled = enable;
  return Value();
}

Value getEnabled(const Args& a) {
  // Only type "MENU" asks the menu itself. A "POPUP" gives the flag last stored in its record,
  // although setEnabled treats both types as menu entries.
  if (typeOf(a) == "MENU") return ISMENUITEMENABLED(a[1], a[0]);
  return recordOf(a).Enabled;
}

Value getControlName(const Args& a) { return GETCONTROLNAME(a[1], a[0]); }

Value releaseControl(const Args& a) {
  RELEASECONTROL(a[1], a[0]);
  return Value();
}

// Player rows.
template <void (*Operation)(const Value&, const Value&)>
Value onPlayer(const Args& a) {
  if (isPlayer(a)) Operation(a[1], a[0]);
  return Value();
}
// Passes on a[3], which is the value in Set4 and the argument in Do4. That shared position lets
// the same template serve "VOLUME" as a property and "OPEN" as a method.
template <void (*Operation)(const Value&, const Value&, const Value&)>
Value onPlayerWith(const Args& a) {
  if (isPlayer(a)) Operation(a[1], a[0], a[3]);
  return Value();
}
Value setRepeat(const Args& a) {
  // The type is checked before the value is read, so "REPEAT" on another kind of control changes
  // nothing.
  if (!isPlayer(a)) return Value();
  if (a[3].isTrue()) {
    SETPLAYERREPEATON(a[1], a[0]);
  } else {
    SETPLAYERREPEATOFF(a[1], a[0]);
  }
  return Value();
}
// 0 seeks to the start, 1 to the end; any other value does nothing.
Value setPosition(const Args& a) {
  // A value that is not a number is refused before number() is called on it.
  if (!isPlayer(a) || !a[3].isNumber()) return Value();
  if (a[3].number() == 0) SETPLAYERPOSITIONHOME(a[1], a[0]);
  if (a[3].number() == 1) SETPLAYERPOSITIONEND(a[1], a[0]);
  return Value();
}
Value getLength(const Args& a) {
  // A control that is not a player gives an empty value, not 0, so it can be told from a player
  // that reports a length of 0.
  return isPlayer(a) ? Value(GETPLAYERLENGTH(a[1], a[0])) : Value();
}
Value getPosition(const Args& a) {
  // Reads the position as the player reports it; the 0 and 1 of setPosition are commands for the
  // two ends and not a scale for this result.
  return isPlayer(a) ? Value(GETPLAYERPOSITION(a[1], a[0])) : Value();
}

using Table = std::vector<Row>;

// The tables are local statics, so the first call builds all of them, whichever shape it asks for,
// and later calls only return a reference. The same word may stand in several tables with
// different handlers, because the shape is chosen first.
const Table& tableOf(Shape shape) {
  // Handlers in this table may read a[0] to a[2]. One that needs a[3], such as setChecked, would
  // read past the end of the arguments here.
  static const Table set3{
      {{"TITLE"}, notUsedHere},
      {{"HEIGHT"}, notUsedHere},
      {{"WIDTH"}, notUsedHere},
      {{"COL"}, notUsedHere},
      {{"ROW"}, notUsedHere},
      {{"NOTIFYICON"}, setNotifyIcon},
      {{"NOTIFYTOOLTIP"}, setNotifyTooltip},
      {{"CURSOR"}, notUsedHere},
      {{"TITLEBAR"}, notUsedHere},
      {{"SYSMENU"}, notUsedHere},
      {{"SIZABLE"}, notUsedHere},
      {{"MAXBUTTON"}, notUsedHere},
      {{"MINBUTTON"}, notUsedHere},
      {{"TOPMOST"}, notUsedHere},
      {{"HELPBUTTON"}, notUsedHere},
      {{"BACKCOLOR"}, notUsedHere},
      {{"MINWIDTH"}, notUsedHere},
      {{"MINHEIGHT"}, notUsedHere},
      {{"MAXWIDTH"}, notUsedHere},
      {{"MAXHEIGHT"}, notUsedHere},
  };
  // The value is a[3]. The player rows and "CHECKED" test the control's type themselves, because
  // the word alone does not tell which kind of control was named.
  static const Table set4{
      {{"VALUE"}, notUsedHere},
      {{"FORMATSTRING"}, notUsedHere},
      {{"CARGO"}, notUsedHere},
      {{"PICTURE", "ICON"}, notUsedHere},
      {{"TOOLTIP"}, notUsedHere},
      {{"FONTNAME"}, notUsedHere},
      {{"FONTSIZE"}, notUsedHere},
      {{"FONTBOLD"}, notUsedHere},
      {{"FONTITALIC"}, notUsedHere},
      {{"FONTUNDERLINE"}, notUsedHere},
      {{"FONTSTRIKEOUT"}, notUsedHere},
      {{"CAPTION"}, notUsedHere},
      {{"ACTION", "ONCLICK", "ONGOTFOCUS", "ONLOSTFOCUS", "ONCHANGE", "ONDBLCLICK"}, notUsedHere},
      {{"DISPLAYVALUE"}, notUsedHere},
      {{"ROW"}, notUsedHere},
      {{"COL"}, notUsedHere},
      {{"LISTWIDTH"}, notUsedHere},
      {{"WIDTH"}, notUsedHere},
      {{"HEIGHT"}, notUsedHere},
      {{"VISIBLE"}, notUsedHere},
      {{"ENABLED"}, setEnabled},
      {{"CHECKED"}, setChecked},
      {{"BLINK"}, notUsedHere},
      {{"RANGEMIN"}, notUsedHere},
      {{"RANGEMAX"}, notUsedHere},
      {{"REPEAT"}, setRepeat},
      {{"SPEED"}, onPlayerWith<SETPLAYERSPEED>},
      {{"VOLUME"}, onPlayerWith<SETPLAYERVOLUME>},
      {{"ZOOM"}, onPlayerWith<SETPLAYERZOOM>},
      {{"POSITION"}, setPosition},
      {{"CARETPOS"}, notUsedHere},
      {{"BACKCOLOR"}, notUsedHere},
      {{"FONTCOLOR"}, notUsedHere},
      {{"FORECOLOR"}, notUsedHere},
      {{"ADDRESS"}, notUsedHere},
      {{"READONLY", "DISABLEEDIT"}, notUsedHere},
      {{"ITEMCOUNT"}, notUsedHere},
      {{"INDENT"}, notUsedHere},
      {{"LINECOLOR"}, notUsedHere},
      {{"ITEMHEIGHT"}, notUsedHere},
      {{"RICHVALUE"}, notUsedHere},
      {{"AUTOFONT"}, notUsedHere},
  };
  // These words carry an index before the value, so "ENABLED" here is a separate row from the one
  // in Set4 and does not reach setEnabled.
  static const Table set5{
      {{"CAPTION", "HEADER"}, notUsedHere},
      {{"IMAGE", "HEADERIMAGE"}, notUsedHere},
      {{"TOOLTIP"}, notUsedHere},
      {{"ITEM"}, notUsedHere},
      {{"ICON"}, notUsedHere},
      {{"WIDTH"}, notUsedHere},
      {{"COLUMNWIDTH"}, notUsedHere},
      {{"ENABLED"}, notUsedHere},
      {{"RICHVALUE"}, notUsedHere},
      {{"CHECKBOXITEM"}, notUsedHere},
  };
  // SETPROPERTY asks this shape only for these two words, so a new row here also needs a branch in
  // its six-argument case.
  static const Table set6{
      {{"CELL"}, notUsedHere},
      {{"HEADERIMAGE"}, notUsedHere},
  };
  // "NAME" hands the form's name to GETFORMNAME and returns what it gives, while the same word in
  // Get3 is about a control.
  static const Table get2{
      {{"TITLE"}, notUsedHere},        {{"FOCUSEDCONTROL"}, notUsedHere},
      {{"NAME"}, getFormName},         {{"HEIGHT"}, notUsedHere},
      {{"WIDTH"}, notUsedHere},        {{"COL"}, notUsedHere},
      {{"ROW"}, notUsedHere},          {{"TITLEBAR"}, notUsedHere},
      {{"SYSMENU"}, notUsedHere},      {{"SIZABLE"}, notUsedHere},
      {{"MAXBUTTON"}, notUsedHere},    {{"MINBUTTON"}, notUsedHere},
      {{"TOPMOST"}, notUsedHere},      {{"HELPBUTTON"}, notUsedHere},
      {{"NOTIFYICON"}, getNotifyIcon}, {{"NOTIFYTOOLTIP"}, getNotifyTooltip},
      {{"BACKCOLOR"}, notUsedHere},    {{"MINWIDTH"}, notUsedHere},
      {{"MINHEIGHT"}, notUsedHere},    {{"MAXWIDTH"}, notUsedHere},
      {{"MAXHEIGHT"}, notUsedHere},
  };
  // "LENGTH" and "POSITION" answer for players and "CHECKED" for menu entries; on other controls
  // they give an empty value. "ENABLED" answers for every type.
  static const Table get3{
      {{"VALUE"}, notUsedHere},
      {{"FORMATSTRING"}, notUsedHere},
      {{"CARGO"}, notUsedHere},
      {{"NAME"}, getControlName},
      {{"PICTURE", "ICON"}, notUsedHere},
      {{"TOOLTIP"}, notUsedHere},
      {{"FONTNAME"}, notUsedHere},
      {{"FONTSIZE"}, notUsedHere},
      {{"FONTBOLD"}, notUsedHere},
      {{"FONTITALIC"}, notUsedHere},
      {{"FONTUNDERLINE"}, notUsedHere},
      {{"FONTSTRIKEOUT"}, notUsedHere},
      {{"CAPTION"}, notUsedHere},
      {{"ACTION", "ONCLICK", "ONGOTFOCUS", "ONLOSTFOCUS", "ONCHANGE", "ONDBLCLICK"}, notUsedHere},
      {{"DISPLAYVALUE"}, notUsedHere},
      {{"ROW"}, notUsedHere},
      {{"COL"}, notUsedHere},
      {{"WIDTH"}, notUsedHere},
      {{"LISTWIDTH"}, notUsedHere},
      {{"HEIGHT"}, notUsedHere},
      {{"VISIBLE"}, notUsedHere},
      {{"ENABLED"}, getEnabled},
      {{"CHECKED"}, getChecked},
      {{"ITEMCOUNT"}, notUsedHere},
      {{"RANGEMIN"}, notUsedHere},
      {{"RANGEMAX"}, notUsedHere},
      {{"LENGTH"}, getLength},
      {{"POSITION"}, getPosition},
      {{"CARETPOS"}, notUsedHere},
      {{"BACKCOLOR"}, notUsedHere},
      {{"FONTCOLOR"}, notUsedHere},
      {{"FORECOLOR"}, notUsedHere},
      {{"ADDRESS"}, notUsedHere},
      {{"READONLY", "DISABLEEDIT"}, notUsedHere},
      {{"INDENT"}, notUsedHere},
      {{"LINECOLOR"}, notUsedHere},
      {{"ITEMHEIGHT"}, notUsedHere},
      {{"RICHVALUE"}, notUsedHere},
      {{"AUTOFONT"}, notUsedHere},
  };
  static const Table get4{
      {{"ITEM"}, notUsedHere},
      {{"WIDTH"}, notUsedHere},
      {{"CAPTION", "HEADER"}, notUsedHere},
      {{"IMAGE", "HEADERIMAGE"}, notUsedHere},
      {{"TOOLTIP"}, notUsedHere},
      {{"COLUMNWIDTH"}, notUsedHere},
      {{"ENABLED"}, notUsedHere},
      {{"RICHVALUE"}, notUsedHere},
      {{"CHECKBOXITEM"}, notUsedHere},
  };
  // GETPROPERTY sends only "CELL" here; other five-argument calls either lose a container prefix
  // or give an empty value.
  static const Table get5{
      {{"CELL"}, notUsedHere},
  };
  // "ACTIVATE" is the one row here that accepts a list as a[0]; the others hand a[0] on as a
  // single form.
  static const Table do2{
      {{"ACTIVATE"}, activateForm}, {{"CENTER"}, notUsedHere},   {{"RELEASE"}, releaseForm},
      {{"MAXIMIZE"}, notUsedHere},  {{"MINIMIZE"}, notUsedHere}, {{"RESTORE"}, notUsedHere},
      {{"SHOW"}, showForm},         {{"HIDE"}, hideForm},        {{"SETFOCUS"}, notUsedHere},
  };
  // These rows get no argument beyond the word, so the player operations use onPlayer. "RELEASE"
  // acts on the control here and on the whole form in Do2.
  static const Table do3{
      {{"COLUMNSAUTOFIT"}, notUsedHere},
      {{"COLUMNSAUTOFITH"}, notUsedHere},
      {{"ENABLEUPDATE"}, notUsedHere},
      {{"DISABLEUPDATE"}, notUsedHere},
      {{"REFRESH"}, notUsedHere},
      {{"SAVE"}, notUsedHere},
      {{"SETFOCUS"}, notUsedHere},
      {{"ACTION", "ONCLICK", "ONGOTFOCUS", "ONLOSTFOCUS", "ONCHANGE", "ONDBLCLICK"}, notUsedHere},
      {{"DELETEALLITEMS"}, notUsedHere},
      {{"RELEASE"}, releaseControl},
      {{"SHOW"}, notUsedHere},
      {{"HIDE"}, notUsedHere},
      {{"PLAY"}, onPlayer<PLAYPLAYER>},
      {{"STOP"}, onPlayer<STOPPLAYER>},
      {{"CLOSE"}, onPlayer<CLOSEPLAYER>},
      {{"PLAYREVERSE"}, onPlayer<PLAYPLAYERREVERSE>},
      {{"PAUSE"}, onPlayer<PAUSEPLAYER>},
      {{"EJECT"}, onPlayer<EJECTPLAYER>},
      {{"OPENDIALOG"}, onPlayer<OPENPLAYERDIALOG>},
      {{"RESUME"}, onPlayer<RESUMEPLAYER>},
  };
  // "OPEN" takes its argument from a[3], as in (form, player, "OPEN", file). On a control that is
  // not a player it does nothing.
  static const Table do4{
      {{"COLUMNAUTOFIT"}, notUsedHere},     {{"COLUMNAUTOFITH"}, notUsedHere},
      {{"DELETEITEM"}, notUsedHere},        {{"DELETEPAGE"}, notUsedHere},
      {{"OPEN"}, onPlayerWith<OPENPLAYER>}, {{"SEEK"}, notUsedHere},
      {{"ADDITEM"}, notUsedHere},           {{"EXPAND"}, notUsedHere},
      {{"COLLAPSE"}, notUsedHere},          {{"DELETECOLUMN"}, notUsedHere},
      {{"DELETEIMAGE"}, notUsedHere},
  };
  static const Table do5{
      {{"ADDITEM"}, notUsedHere},
      {{"ADDPAGE"}, notUsedHere},
      {{"ADDIMAGE"}, notUsedHere},
      {{"ADDIMAGEMASK"}, notUsedHere},
  };
  static const Table do6{
      {{"ADDITEM"}, notUsedHere},
      {{"ADDPAGE"}, notUsedHere},
  };
  // The longest shape DOMETHOD hands over, with a[3] to a[6] as the method's arguments.
  static const Table do7{
      {{"ADDCONTROL"}, notUsedHere},
      {{"ADDCOLUMN"}, notUsedHere},
      {{"ADDITEM"}, notUsedHere},
      {{"ADDPAGE"}, notUsedHere},
  };
  // Without a default label, a compiler that checks enum switches can point out a shape that was
  // added but has no table.
  switch (shape) {
    case Shape::Set3:
      return set3;
    case Shape::Set4:
      return set4;
    case Shape::Set5:
      return set5;
    case Shape::Set6:
      return set6;
    case Shape::Get2:
      return get2;
    case Shape::Get3:
      return get3;
    case Shape::Get4:
      return get4;
    case Shape::Get5:
      return get5;
    case Shape::Do2:
      return do2;
    case Shape::Do3:
      return do3;
    case Shape::Do4:
      return do4;
    case Shape::Do5:
      return do5;
    case Shape::Do6:
      return do6;
    case Shape::Do7:
      return do7;
  }
  // Every enumerator returns above, so only a value outside the enumeration gets here; the line
  // gives the function a result on that path too.
  return set6;
}

// Each shape's words, the first row that holds a word answering for it: every
// property read or set asks, a temporary player a few times.
using Index = std::unordered_map<std::string_view, Handler>;

// Turns the tables into one hash map per shape, so a lookup does not walk the rows. All maps are
// built on the first call and are not changed afterwards.
const Index& indexOf(Shape shape) {
  // Do7 has the value 13, so there are 14 entries. A shape placed after Do7 would not be counted,
  // and its lookup would fall outside the array.
  constexpr auto kShapes = static_cast<std::size_t>(Shape::Do7) + 1;
  static const std::array<Index, kShapes> indexes = [] {
    std::array<Index, kShapes> built;
    for (std::size_t s = 0; s < kShapes; ++s) {
      // emplace leaves an existing key alone, so when a word occurs twice in a table the earlier
      // row wins. Assigning with [] would let the later one win instead.
      for (const Row& row : tableOf(static_cast<Shape>(s)))
        for (std::string_view word : row.words) built[s].emplace(word, row.run);
    }
    return built;
  }();
  return indexes[static_cast<std::size_t>(shape)];
}

}  // namespace

// Because the word is matched exactly, "Title" would miss where "TITLE" hits. A miss raises no
// error, so a misspelt word looks the same to the caller as one bound to notUsedHere. The
// existence checks are not repeated here; SETPROPERTY, GETPROPERTY and DOMETHOD make them before
// they call.
Value runRow(Shape shape, const std::string& word, const Args& args) {
  const Index& index = indexOf(shape);
  const auto found = index.find(word);
  return found == index.end() ? Value() : found->second(args);
}

}  // namespace tvx::properties
