// The player control's definition: a media window on a form, held in a control
// record of type "PLAYER" and found by its form and control names.
#include "framework/services/player_control.h"

#include <iterator>

#include "framework/core/boxes.h"
#include "framework/errors/error_system.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

// WS_CHILD | WS_VISIBLE | WS_BORDER
constexpr std::uint32_t kBaseStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER;

// The media-window flag of each flag argument, in argument order.
constexpr std::uint32_t kFlagBits[] = {
    platform::MCIWNDF_NOAUTOSIZEWINDOW, platform::MCIWNDF_NOAUTOSIZEMOVIE,
    platform::MCIWNDF_NOERRORDLG,       platform::MCIWNDF_NOMENU,
    platform::MCIWNDF_NOOPEN,           platform::MCIWNDF_NOPLAYBAR,
    platform::MCIWNDF_SHOWALL,          platform::MCIWNDF_SHOWMODE,
    platform::MCIWNDF_SHOWNAME,         platform::MCIWNDF_SHOWPOS,
};

// Column, row, width and height all pass through here, so a window's position and its control
// record use the same int conversion.
int number(const Value& v) { return static_cast<int>(v.whole()); }

}  // namespace

// Builds the style from the base bits plus one bit for each true flag, creates the window, then
// places it. The flags are positional: entry i switches on kFlagBits[i]. When creation fails, the
// user sees a box and the caller gets an empty Window.
platform::Window INITPLAYER(platform::Window parent, const Value& file, const Value& col,
                            const Value& row, const Value& width, const Value& height,
                            std::span<const Value> flags) {
  TVX_ROUTINE("INITPLAYER");
  std::uint32_t style = kBaseStyle;
  // Stops at the shorter of the two lists: missing flags count as off, and entries past the tenth
  // are ignored.
  for (std::size_t i = 0; i < std::size(kFlagBits) && i < flags.size(); ++i) {
    if (flags[i].isTrue()) style |= kFlagBits[i];
  }
  // A file value that isn't text stays nullopt, which tells the creation call that no file was
  // named.
  std::optional<std::string> fileName;
  if (file.isText()) fileName = file.text();
  auto& os = platform::os();
  platform::Window window = os.mciWndCreate(parent, 0, style, fileName);
  if (!window) {
    showBox(platform::Window(), "Player Creation Failed!", "Error!",
            platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
    return platform::Window();
  }
  // The creation call takes no geometry, so the position and size are set here. Column comes
  // before row because the call expects x before y.
  os.moveWindow(window, number(col), number(row), number(width), number(height), true);
  return window;
}

// Checks the form and the name first, then makes the window, and only then claims a slot and fills
// the record.
void DEFINEPLAYER(const PlayerDefinition& d) {
  TVX_ROUTINE("_DEFINEPLAYER");
  auto& sys = registry();
  // While a form definition is open, its name overrides d.form. The local keeps that name alive,
  // since formName is only a reference to it.
  const Value activeForm = sys.FormDefinitionOpen ? Value(sys.ActiveFormName) : Value();
  const Value& formName = sys.FormDefinitionOpen ? activeForm : d.form;
  // Container (tab) definitions are not built by this framework, so no container
  // offset or page list applies here.
  if (!ISWINDOWDEFINED(formName)) {
    MSGTAVRIXERROR("Window: " + (formName.isText() ? formName.text() : std::string("Parent")) +
                   " is not defined.");
  }
  const std::string& form = formName.text();
  const std::string& name = d.name.text();
  if (ISCONTROLDEFINED(d.name, formName)) {
    MSGTAVRIXERROR("Control: " + name + " Of " + form + " Already defined.");
  }
  platform::Window parent = GETFORMHANDLE(formName);
  // Must stay in the order of kFlagBits. For example, d.noMenu is entry 3 and so switches on
  // MCIWNDF_NOMENU.
  const Value flags[] = {d.noAutoSizeWindow, d.noAutoSizeMovie, d.noErrorDialog, d.noMenu,
                         d.noOpen,           d.noPlaybar,       d.showAll,       d.showMode,
                         d.showName,         d.showPos};
  platform::Window window = INITPLAYER(parent, d.file, d.col, d.row, d.width, d.height, flags);

  int slot = GETCONTROLFREE();
  indexControl(form, name, slot);
  ControlRecord& record = control(slot);
  // Starts from a blank record, so nothing from an earlier user of the slot remains.
  record = ControlRecord{};
  record.Deleted = false;
  record.Type = "PLAYER";
  record.Name = name;
  // May be empty if creation failed. The control is still defined, and MCIFUNC answers 0 for it.
  record.Handle = window;
  record.ParentHandle = parent;
  record.Id = 0;
  ControlDetails& details = record.changeDetails();
  details.Row = number(d.row);
  details.Col = number(d.col);
  details.Width = number(d.width);
  details.Height = number(d.height);
  details.ContainerRow = -1;
  details.ContainerCol = -1;
  details.FontAttributes = {false, false, false, false};
  record.Visible = true;
  record.Enabled = true;
  details.HelpId = d.helpId;
}

}  // namespace tvx
