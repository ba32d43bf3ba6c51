// The program-wide registry of forms and controls, its lookups and the event context.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/control_book.h"
#include "platform/platform.h"
#include "runtime/value.h"

namespace tvx {

using runtime::Action;
using runtime::List;
using runtime::Value;

struct FormRecord {
  bool Deleted = true;
  std::string Name;
  platform::Window Handle;
  bool Active = false;
  std::string Type;  // "A" main, "S" standard, "C" child, "P" panel, "M" modal, "X", "Y"
  platform::Window ParentHandle;
  Action InitAction;
  Action ReleaseAction;
  platform::Window ToolTipHandle;
  platform::Menu ContextMenuHandle;
  Action MouseDragAction;
  Action SizeAction;
  Action ClickAction;
  Action MouseMoveAction;
  std::optional<std::array<int, 3>> BackColor;  // {-1,-1,-1} = button face
  Action PaintAction;
  bool NoShow = false;
  std::string NotifyIconName;
  std::string NotifyIconTooltip;
  Action NotifyClickAction;
  Action NotifyDblClickAction;
  platform::Menu NotifyMenuHandle;
  Action GotFocusAction;
  Action LostFocusAction;
  platform::Window SplitBoxHandle;
  std::vector<int> DataControls;
  std::vector<int> SplitChildren;
  int VirtualHeight = 0;
  int VirtualWidth = 0;
  bool SplitChildFocused = false;
  Action ScrollUpAction, ScrollDownAction, ScrollLeftAction, ScrollRightAction;
  Action VScrollBoxAction, HScrollBoxAction;
  platform::Brush BrushHandle;
  platform::Window FocusedControl;
  std::vector<Action> GraphCommands;
  Action MaximizeAction, MinimizeAction;
  Action RestoreAction;
  Action InteractiveCloseAction;
  Action MoveAction;
  Action DropFilesAction;
  std::vector<int> MinMaxInfo;  // eight numbers, or empty
  int ActivationId = 0;
  bool AutoRelease = false;
};

// The fields that menu items, timers and the player leave neutral (and most
// kinds set only a few of): kept apart from the record and made only when one
// is set, so that a long menu's records stay small.
struct ControlDetails {
  std::vector<platform::Window> Handles;  // radio groups and spinners
  int Row = 0, Col = 0, Width = 0, Height = 0;
  int ContainerRow = 0, ContainerCol = 0;
  platform::Window ContainerHandle;
  std::string FontName;
  int FontSize = 0;
  std::vector<bool> FontAttributes;
  std::uintptr_t FontHandle = 0;
  std::uintptr_t BrushHandle = 0;
  std::string ToolTip;
  runtime::Value HelpId = 0;
  runtime::Value Picture;  // a submenu record's image
  runtime::Value Value;    // kind-specific: a menu item's status hint, a hotkey's key
};

// Owns a record's details, if any; a copy of the record copies them too.
class ControlDetailsPart {
 public:
  ControlDetailsPart() = default;
  ControlDetailsPart(const ControlDetailsPart& other)
      : part_(other.part_ ? std::make_unique<ControlDetails>(*other.part_) : nullptr) {}
  ControlDetailsPart(ControlDetailsPart&&) noexcept = default;
  ControlDetailsPart& operator=(const ControlDetailsPart& other) {
    if (this != &other)
      part_ = other.part_ ? std::make_unique<ControlDetails>(*other.part_) : nullptr;
    return *this;
  }
  ControlDetailsPart& operator=(ControlDetailsPart&&) noexcept = default;

  const ControlDetails& read() const;  // the neutral values while none was set
  ControlDetails& write();

 private:
  std::unique_ptr<ControlDetails> part_;
};

struct ControlRecord {
  bool Deleted = true;
  bool Visible = false;
  bool Enabled = false;
  int Id = 0;        // command id; a submenu's nesting depth
  std::string Type;  // "MENU", "POPUP", "PLAYER", "TIMER", "HOTKEY", ...
  std::string Name;
  platform::Window Handle;
  platform::Window ParentHandle;
  runtime::Action Action;
  runtime::Value PageMap = runtime::List{};  // for menu records: the menu's handle as a number
  std::string Caption;
  platform::Menu SubmenuHandle;  // a submenu record's own handle

  // The rarely set fields (ControlDetails): read as neutral until written.
  const ControlDetails& details() const { return details_.read(); }
  ControlDetails& changeDetails() { return details_.write(); }

 private:
  ControlDetailsPart details_;
};

// The six fields that describe the action now running.
struct EventInfo {
  int EventFormIndex = 0;
  std::string EventType;
  std::string EventObjectKind;  // "W", "C" or ""
  int EventObjectIndex = 0;
  std::string EventFormName;
  std::string EventControlName;
};

// The state of a menu definition in progress (tray, context and menu-bar kinds).
struct MenuContext {
  std::string MenuKind;
  platform::Menu MainMenuHandle;
  platform::Window MainMenuFormHandle;
  std::string MainMenuFormName;
  int MainPopupDepth = 0;
  std::array<platform::Menu, 256> MainPopupHandles{};  // 1-based
  std::array<std::string, 256> MainPopupCaptions{};
  platform::Menu PopupMenuHandle;
  platform::Window PopupMenuFormHandle;
  std::string PopupMenuFormName;
  int PopupDepth = 0;
  std::array<platform::Menu, 256> PopupHandles{};
  std::array<std::string, 256> PopupCaptions{};
  Value PopupMenuControl;
  struct ControlContextMenu {
    platform::Window control;
    platform::Menu menu;
    int controlIndex = 0;
    bool shown = false;
  };
  std::vector<ControlContextMenu> ControlContextMenus;
  int ContextMenuControl = 0;
};

// The names asked about last, as spelt, with the index's answer for them: one
// call asks about the same form and control several times over.
struct RecentName {
  bool known = false;
  std::string form, control;
  std::optional<int> slot;
};

struct SysData {
  std::vector<FormRecord> Forms;        // slot n is Forms[n - 1]
  std::vector<ControlRecord> Controls;  // slot n is Controls[n - 1]
  // Keys from formKey() and controlKey(): upper-cased, so letter case is ignored.
  // Changed only through the index functions below, which keep the recent names true.
  std::unordered_map<std::string, int> NameIndex;
  RecentName RecentForm, RecentControl;
  std::string LookupKey;  // where keys that are only looked up are built
  // Free slots and the ids in use, kept beside the control table.
  ControlBook ControlAllocation;

  platform::Window MainWindowHandle;
  bool MainActivated = false;
  std::string ActiveFormName;
  bool FormDefinitionOpen = false;
  std::string ActiveFontName;
  int ActiveFontSize = 0;
  std::string DefaultFormName;
  int LastFormIndex = 0;
  int InteractiveCloseMode = 1;
  bool ShowContextMenus = true;
  bool ReleasingForm = false;
  bool ModalActive = false;
  platform::Window ActiveModalHandle;
  platform::Window LastActiveHandle;
  bool MultipleInstances = true;
  bool ExeAlreadyRunning = false;
  std::string ErrorLogFile;
  bool ErrorLogEnabled = true;
  std::string ActiveIniFile;
  std::string HelpFile;  // the help file of the context pop-ups (WM_HELP)
  bool MdiActive = false;
  platform::Window MdiClientHandle;
  bool IsWinXpOrLater = false;
  bool IsWinXp = false;  // the system's name contains "XP" (combo box)
  std::uint32_t DragListMessage = 0;
  // The shell's announcement that its task bar was made anew (after a restart).
  std::uint32_t TaskbarCreatedMessage = 0;
  std::array<int, 3> GridSelectionForeColor{};
  std::array<int, 3> GridSelectionBackColor{};
  std::string DefaultFontName = "Arial";
  int DefaultFontSize = 9;
  bool AutoResize = false;
  int MouseRow = 0, MouseCol = 0, MouseState = 0;
  int ContainerLevel = 0;  // open container (tab) definitions

  EventInfo Event;
  std::vector<EventInfo> EventInfoStack;

  MenuContext Menus;

  std::vector<std::string> WindowMessages;  // 1-based in the text: [0] is entry 1
  std::vector<std::string> FrameworkErrorTexts;
  std::vector<std::vector<std::string>> OtherMessageTables;
};

// The registry of the running program (created by INIT).
SysData& registry();

// Records by slot number; the slot must exist.
FormRecord& form(int slot);
ControlRecord& control(int slot);

// Start-up.
void INIT();
void INITMESSAGES();

// Form lookups by name (a name is a text; anything else has no entry).
int GETFORMINDEX(const Value& name);  // no entry: run-time error
platform::Window GETFORMHANDLE(const Value& name);
std::string GETFORMNAME(const Value& name);
std::string GETWINDOWTYPE(const Value& name);
platform::Window GETFORMTOOLTIPHANDLE(const Value& name);
bool ISWINDOWDEFINED(const Value& name);
bool ISWINDOWACTIVE(const Value& name);
// The slot of a defined form of that name, 0 when there is none (never an error).
int formSlotByName(const std::string& name);

// Control lookups: control name first, form name second.
int GETCONTROLINDEX(const Value& control, const Value& form);  // no entry: run-time error
platform::Window GETCONTROLHANDLE(const Value& control, const Value& form);
std::string GETCONTROLNAME(const Value& control, const Value& form);
int GETCONTROLID(const Value& control, const Value& form);
std::string GETCONTROLTYPE(const Value& control, const Value& form);
Value GETCONTROLVALUE(const Value& control, const Value& form);
platform::Window GETCONTROLPARENTHANDLE(const Value& control, const Value& form);
platform::Window GETCONTROLCONTAINERHANDLE(const Value& control, const Value& form);
Value GETCONTROLPAGEMAP(const Value& control, const Value& form);
bool ISCONTROLDEFINED(const Value& control, const Value& form);

std::string GETPARENTFORMNAME(int controlSlot);
platform::Window GETPARENT(platform::Window window);
bool ISCHILD(platform::Window parent, platform::Window window);

// Slots that a message belongs to: the lowest slot with that handle or id, 0 = none.
// Handle 0 and id 0 find nothing; a submenu's Id is its depth, not an id, so
// findControlById passes over "POPUP" records.
int findFormByHandle(platform::Window window);
int findControlById(int id);
int findControlByHandle(platform::Window window);

// Name index. A form's key is "_" + name; a control's key keeps the form and the control
// apart with a byte that no name holds, so "A_B"/"C" and "A"/"B_C" stay two entries.
std::string formKey(const std::string& formName);
std::string controlKey(const std::string& formName, const std::string& controlName);
// The slot the index holds for a name (0 allowed), none when it holds no entry.
std::optional<int> indexedForm(const std::string& formName);
std::optional<int> indexedControl(const std::string& formName, const std::string& controlName);
void indexForm(const std::string& formName, int slot);
void indexControl(const std::string& formName, const std::string& controlName, int slot);
void unindexForm(const std::string& formName);
void unindexControl(const std::string& formName, const std::string& controlName);

// Allocation.
int GETCONTROLFREE();
int takeFormSlot();  // lowest free form slot, or a new one
int GETID(std::optional<int> limit = std::nullopt);

// Clearing: the record back to its empty values, Deleted set, its index entry gone.
// A control's font and brush objects are deleted and a hotkey is unregistered.
void clearFormRecord(int slot);
void releaseControlRecord(int slot);

// Event context.
void PUSHEVENTINFO();
void POPEVENTINFO();

// Platform helpers used by start-up.
bool ISEXERUNNING(const std::string& mutexName);
bool ISWINXPORLATER();
bool ISINSERTACTIVE();
void KEYTOGGLE(int virtualKey);

}  // namespace tvx
