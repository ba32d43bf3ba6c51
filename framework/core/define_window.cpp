// Defining a form: the checks, its window class and window, the tray icon and the record.
#include <array>

#include "framework/core/boxes.h"
#include "framework/core/core_state.h"
#include "framework/core/forms.h"
#include "framework/core/run_time_errors.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

// Turns a WindowDefinition into a registered window class, a hidden window and a filled form
// record. DEFINEWINDOW leads: it checks the arguments, opens the definition in the registry, calls
// REGISTERWINDOW and INITWINDOW, and then takes a slot and writes the record that activation later
// reads. The definition stays open until ENDWINDOW, and ACTIVATEWINDOW refuses to work in between.
// The tooltip settings at the end are kept in the core state and read whenever a form's tooltip
// window is created, so they must be set before the form is defined.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

bool flag(const Value& v) { return v.isTrue(); }
int number(const Value& v) { return static_cast<int>(v.whole()); }
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }

// Only spaces are cut, not tabs or line ends; a text of nothing but spaces becomes empty.
std::string trimBlanks(const std::string& s) {
  auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool mainFormExists() {
  // Records of released forms stay in the table marked Deleted, so they must be passed over, or a
  // former main form would block a new one.
  for (const auto& record : registry().Forms) {
    if (!record.Deleted && record.Type == "A") return true;
  }
  return false;
}

// {-1, -1, -1} (the button-face colour) unless three numbers are given.
std::array<int, 3> colourOf(const Value& v) {
  const auto& l = v.list();
  // Extra elements are ignored, but one that is not a number among the first three turns the whole
  // colour down.
  if (!v.isList() || l.size() < 3 || !l[0].isNumber() || !l[1].isNumber() || !l[2].isNumber())
    return {-1, -1, -1};
  return {number(l[0]), number(l[1]), number(l[2])};
}

// Four pairs in the order of the Windows MINMAXINFO: maximized size, maximized position, smallest
// and largest tracking size. The frame is pushed just off the screen: with a 1920 by 1080 screen
// and a frame of 4, the result is 1928, 1088, -4, -4, 0, 0, 1928, 1088.
std::vector<int> defaultSizeLimits(std::uint32_t style) {
  auto& os = platform::os();
  const bool sizing = (style & platform::WS_THICKFRAME) != 0;
  const int fx = os.systemMetric(sizing ? platform::SM_CXFRAME : platform::SM_CXBORDER);
  const int fy = os.systemMetric(sizing ? platform::SM_CYFRAME : platform::SM_CYBORDER);
  const int sw = os.systemMetric(platform::SM_CXSCREEN);
  const int sh = os.systemMetric(platform::SM_CYSCREEN);
  return {sw + 2 * fx, sh + 2 * fy, -fx, -fy, 0, 0, sw + 2 * fx, sh + 2 * fy};
}

// Arguments 12 and 13: elements that are numbers replace the tracking sizes.
void applySizeLimits(std::vector<int>& limits, const Value& minSize, const Value& maxSize) {
  // Both arguments must be lists, or neither is applied. Within a list each element counts on its
  // own: a minimum of 300 and nil sets limits[4] to 300 and leaves limits[5] as it was.
  if (!minSize.isList() || !maxSize.isList()) return;
  auto put = [&](const Value& pair, std::size_t at) {
    const auto& l = pair.list();
    for (std::size_t i = 0; i < 2 && i < l.size(); ++i) {
      if (l[i].isNumber()) limits[at + i] = number(l[i]);
    }
  };
  put(minSize, 4);
  put(maxSize, 6);
}

// Gives an empty handle when tooltips are turned off, and that handle ends up in the form's
// record. The balloon style is fixed at creation, so changing the setting later leaves existing
// tooltip windows as they are.
platform::Window createTooltip(platform::Window owner) {
  auto& state = detail::coreState();
  if (!state.tooltipsEnabled) return platform::Window();
  auto& os = platform::os();
  platform::WindowCreation creation;
  creation.className = "tooltips_class32";
  creation.style = platform::TTS_ALWAYSTIP | (state.tooltipBalloon ? platform::TTS_BALLOON : 0);
  creation.parent = owner;
  platform::Window tip = os.createWindow(creation);
  // -1 means that no width was chosen; the tooltip window then keeps its own default.
  if (tip && state.tooltipMaxWidth != -1) {
    os.sendMessage(tip, platform::TTM_SETMAXTIPWIDTH, 0, state.tooltipMaxWidth);
  }
  return tip;
}

void createHiddenChild(platform::Window parent) {
  platform::WindowCreation creation;
  creation.className = "static";
  // Without WS_VISIBLE the child stays hidden.
  creation.style = platform::WS_CHILD;
  creation.parent = parent;
  platform::os().createWindow(creation);
}

}  // namespace

// Builds the style bits from the flags, most of which take something away: with no flag set, the
// form has a caption, a system menu, a sizing frame and both boxes. DEFINEWINDOW calls it a second
// time for the size limits, so it must depend on its flags alone.
FormStyles formStyles(const FormStyleFlags& f) {
  using namespace platform;
  FormStyles s{WS_POPUP, 0};
  // Windows does not show the help button together with a minimize or maximize box, so those two
  // flags are not looked at here.
  if (f.helpButton) {
    s.exStyle |= WS_EX_CONTEXTHELP;
  } else {
    if (!f.noMinimize) s.style |= WS_MINIMIZEBOX;
    if (!f.noMaximize) s.style |= WS_MAXIMIZEBOX;
  }
  if (!f.noSize) s.style |= WS_THICKFRAME;
  if (!f.noSysMenu) s.style |= WS_SYSMENU;
  if (!f.noCaption) s.style |= WS_CAPTION;
  if (f.topmost) s.exStyle |= WS_EX_TOPMOST;
  if (f.vScroll) s.style |= WS_VSCROLL;
  if (f.hScroll) s.style |= WS_HSCROLL;
  if (f.palette) s.exStyle |= WS_EX_PALETTEWINDOW;
  if (f.panel) {
    // Assigned rather than added, because WS_CHILD cannot be combined with the WS_POPUP set at the
    // start. The other style bits collected so far go with it, while the extended ones are kept.
    s.style = WS_CHILD;
    s.exStyle |= WS_EX_CONTROLPARENT | WS_EX_STATICEDGE;
  }
  return s;
}

platform::Window INITWINDOW(const std::string& title, int x, int y, int width, int height,
                            const FormStyleFlags& styleFlags, const std::string& className,
                            platform::Window parent) {
  TVX_ROUTINE("INITWINDOW");
  const FormStyles styles = formStyles(styleFlags);
  platform::WindowCreation creation;
  creation.exStyle = styles.exStyle;
  creation.className = className;
  creation.title = title;
  creation.style = styles.style;  // never WS_VISIBLE: forms are created hidden
  creation.x = x;
  creation.y = y;
  creation.width = width;
  creation.height = height;
  creation.parent = parent;
  auto& os = platform::os();
  platform::Window window = os.createWindow(creation);
  // A failure is told to the user and then returned as an empty handle; what follows from it is
  // left to the caller.
  if (!window) {
    showBox(platform::Window(), "Window Creation Failed!", "Error!",
            platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
  }
  return window;
}

// Registers the class a form's window is made from, one class for each form. The returned brush is
// empty unless a colour was given; the caller keeps it in the form's record, as the class paints
// its background with it.
platform::Brush REGISTERWINDOW(const Value& icon, const std::string& className,
                               const Value& colour) {
  TVX_ROUTINE("REGISTERWINDOW");
  auto& os = platform::os();
  platform::Icon classIcon;
  // Without an icon argument the class gets none, not even the application icon. With one, the
  // search goes from the program's resources to a file, for texts only, and then to the system's
  // application icon.
  if (icon.isText() || icon.isNumber()) {
    // A resource number travels as "#n", the system's text form of a resource id.
    const std::string name = icon.isText() ? icon.text() : "#" + std::to_string(icon.whole());
    classIcon = platform::Icon(os.loadImage(os.moduleHandle(), name, platform::ImageType::Icon, 0,
                                            0, platform::LR_DEFAULTSIZE));
    if (!classIcon && icon.isText()) {
      classIcon =
          platform::Icon(os.loadImage(0, name, platform::ImageType::Icon, 0, 0,
                                      platform::LR_LOADFROMFILE | platform::LR_DEFAULTSIZE));
    }
    if (!classIcon) {
      constexpr const char* kApplicationIcon = "#32512";
      // Stock icons of the system belong to no single program, so this one is loaded as shared and
      // must not be destroyed.
      classIcon = platform::Icon(os.loadImage(0, kApplicationIcon, platform::ImageType::Icon, 0, 0,
                                              platform::LR_DEFAULTSIZE | platform::LR_SHARED));
    }
  }

  platform::Brush result;
  // A class background can be a system colour instead of a brush; Windows expects the colour's
  // number plus one there.
  platform::Brush background(platform::COLOR_BTNFACE + 1);
  const std::array<int, 3> rgb = colourOf(colour);
  // colourOf marks a missing colour with -1 in all places, so the first is enough to tell.
  if (rgb[0] != -1) {
    // Red is in the lowest byte, as in a Windows COLORREF: 255, 128, 0 gives 255 + 128 * 256 =
    // 33023. The masks keep each part to one byte, so that it cannot spill into its neighbour.
    const std::uint32_t ref = static_cast<std::uint32_t>(rgb[0] & 0xFF) |
                              (static_cast<std::uint32_t>(rgb[1] & 0xFF) << 8) |
                              (static_cast<std::uint32_t>(rgb[2] & 0xFF) << 16);
    result = os.createSolidBrush(ref);
    background = result;
  }

  platform::WindowClass cls;
  cls.name = className;
  cls.style = platform::CS_OWNDC;
  cls.proc = windowProcedure;
  cls.icon = classIcon;
  cls.background = background;
  if (!os.registerClass(cls)) {
    showBox(platform::Window(), "Window Registration Failed!", "Error!",
            platform::MB_ICONWARNING | platform::MB_SYSTEMMODAL);
    // Without its class no window can be made, so the process ends here instead of returning to
    // the definition.
    EXITPROCESS(0);
  }
  return result;
}

void UNREGISTERWINDOW(const std::string& className) { platform::os().unregisterClass(className); }

// Creates the form and leaves it hidden, inactive and with its definition open. The order of the
// steps matters: the checks come before anything is created, the parent is found before the
// registry names the new form, and the record is written only when the window handle is known.
platform::Window DEFINEWINDOW(const WindowDefinition& d) {
  TVX_ROUTINE("DEFINEWINDOW");
  auto& os = platform::os();

  // 1. Defaults. The two required flags and the name are checked before anything is made.
  if (!d.main.isLogical()) detail::raiseBadArgument("DEFINEWINDOW", "MAIN must be true or false.");
  if (!d.noAutoRelease.isLogical())
    detail::raiseBadArgument("DEFINEWINDOW", "NOAUTORELEASE must be true or false.");
  if (!d.name.isNil() && !d.name.isText())
    detail::raiseBadArgument("DEFINEWINDOW", "The form name must be a text.");
  // A nil name stands for the registry's default form name. The trimmed name serves as both the
  // form's name and its window class.
  const std::string name = trimBlanks(d.name.isText() ? d.name.text() : registry().DefaultFormName);
  const bool isMain = d.main.logical();
  const bool child = flag(d.child);
  const bool panel = flag(d.panel);
  const bool mdi = flag(d.mdi);
  const bool noAutoRelease = d.noAutoRelease.logical();
  const std::string trayIcon = text(d.notifyIconName);
  const int width = number(d.width);
  const int height = number(d.height);
  // A numeric virtual size is what turns on the scroll bar and the check against the real size;
  // any other value leaves both off.
  const bool vScroll = d.virtualHeight.isNumber();
  const bool hScroll = d.virtualWidth.isNumber();
  const int virtualHeight = vScroll ? number(d.virtualHeight) : 0;
  const int virtualWidth = hScroll ? number(d.virtualWidth) : 0;

  // 2. Checks, in this order.
  if (isMain) {
    if (mainFormExists()) MSGTAVRIXERROR("Main Window is already defined.");
    if (child) MSGTAVRIXERROR("Child and Main clauses cannot be used simultaneously.");
    if (noAutoRelease)
      MSGTAVRIXERROR("NOAUTORELEASE and MAIN clauses cannot be used simultaneously.");
    // The number of a registered message is given out by the system at run time, so it is kept in
    // the registry for later comparison.
    registry().DragListMessage = os.registerWindowMessage("commctrl_DragListMsg");
  } else {
    if (!mainFormExists()) MSGTAVRIXERROR("Main Window is not defined.");
    // The name is also the key the form is indexed by and the name of its class, so two live forms
    // cannot share one.
    if (ISWINDOWDEFINED(name)) MSGTAVRIXERROR("Window: " + name + " is already defined.");
    if (!trayIcon.empty()) MSGTAVRIXERROR("Notification icon allowed only in Main Window.");
    if (registry().MdiActive)
      MSGTAVRIXERROR("Only MdiChild windows can be defined inside MdiWindow.");
  }
  if (vScroll && virtualHeight <= height)
    MSGTAVRIXERROR("DEFINE WINDOW: Virtual Height must be greater than Window Height.");
  if (hScroll && virtualWidth <= width)
    MSGTAVRIXERROR("DEFINE WINDOW: Virtual Width must be greater than Window Width.");

  // 3. Parent and font. A panel lives in the form whose definition is open, else the main form.
  auto& sys = registry();
  platform::Window parent;
  if (child) parent = sys.MainWindowHandle;
  if (panel && !parent) {
    // This must run before the definition is opened below, because ActiveFormName then names the
    // new form and the panel would no longer find the form around it.
    const int open = sys.FormDefinitionOpen ? formSlotByName(sys.ActiveFormName) : 0;
    parent = open ? form(open).Handle : sys.MainWindowHandle;
  }
  sys.ActiveFontName = text(d.fontName);
  sys.ActiveFontSize = number(d.fontSize);

  // 4. Open the definition.
  sys.ActiveFormName = name;
  // While this is set, ACTIVATEWINDOW raises an error, and change events of controls are held back
  // as long as there is no MDI client.
  sys.FormDefinitionOpen = true;

  // 5, 6. Window class and window.
  const std::array<int, 3> backColor = colourOf(d.backColor);
  // A class left over from an earlier form of the same name would make the new registration fail,
  // so it is removed first.
  UNREGISTERWINDOW(name);
  const platform::Brush brush =
      REGISTERWINDOW(d.icon, name, List{backColor[0], backColor[1], backColor[2]});
  const FormStyleFlags styleFlags{.noMinimize = flag(d.noMinimize),
                                  .noMaximize = flag(d.noMaximize),
                                  .noSize = flag(d.noSize),
                                  .noSysMenu = flag(d.noSysMenu),
                                  .noCaption = flag(d.noCaption),
                                  .topmost = flag(d.topmost),
                                  .vScroll = vScroll,
                                  .hScroll = hScroll,
                                  .helpButton = flag(d.helpButton),
                                  .palette = flag(d.palette),
                                  .panel = panel};
  const platform::Window handle = INITWINDOW(text(d.title), number(d.col), number(d.row), width,
                                             height, styleFlags, name, parent);
  // Without a window the rest has nothing to work on: end the way a failed class
  // registration ends, but through the release of the forms so their actions still run.
  if (!handle) RELEASEALLWINDOWS();

  // 7. The window's cursor: the platform layer has no cursor call; the class arrow stays.

  // 8, 9. Main window handle, then the tray icon (before the record exists).
  if (isMain) registry().MainWindowHandle = handle;
  // At this point no record holds the icon's name or tooltip yet, so both are handed over as
  // arguments. Nothing is added when the seam is not set.
  if (!trayIcon.empty() && formSeams().addTrayIcon) {
    formSeams().addTrayIcon(handle, trayIcon, d.notifyIconTooltip);
  }

  // 10. Tooltip window.
  const platform::Window tooltip = createTooltip(handle);

  // 11, 12. Type letter, slot and record.
  const std::string type = panel ? "P" : child ? "C" : isMain ? "A" : "S";
  const int slot = takeFormSlot();
  registry().LastFormIndex = slot;
  indexForm(name, slot);
  FormRecord& r = form(slot);
  // The whole record is reset first, so that a field not assigned below has its default and not a
  // value from an earlier holder of the slot.
  r = FormRecord{};
  r.Deleted = false;
  r.Name = name;
  r.Handle = handle;
  r.Active = false;
  // The panel flag wins over the child flag: a form with both is stored as P, and
  // ACTIVATEALLWINDOWS therefore leaves it out. Later code, such as the modal check in
  // activateOne, goes by this letter.
  r.Type = type;
  // Only a panel records its parent; for a child form the parent served just to create the window.
  r.ParentHandle = panel ? parent : platform::Window();
  r.InitAction = d.initAction.action();
  r.ReleaseAction = d.releaseAction.action();
  r.ToolTipHandle = tooltip;
  r.MouseDragAction = d.mouseDragAction.action();
  r.SizeAction = d.sizeAction.action();
  r.ClickAction = d.clickAction.action();
  r.MouseMoveAction = d.mouseMoveAction.action();
  r.BackColor = backColor;
  r.PaintAction = d.paintAction.action();
  // Shown at activation only when the flag is exactly false.
  r.NoShow = !(d.noShow.isLogical() && !d.noShow.logical());
  r.NotifyIconName = trayIcon;
  r.NotifyIconTooltip = text(d.notifyIconTooltip);
  r.NotifyClickAction = d.notifyClickAction.action();
  r.NotifyDblClickAction = d.notifyDblClickAction.action();
  r.GotFocusAction = d.gotFocusAction.action();
  r.LostFocusAction = d.lostFocusAction.action();
  r.VirtualHeight = virtualHeight;
  r.VirtualWidth = virtualWidth;
  r.ScrollUpAction = d.scrollUpAction.action();
  r.ScrollDownAction = d.scrollDownAction.action();
  r.ScrollLeftAction = d.scrollLeftAction.action();
  r.ScrollRightAction = d.scrollRightAction.action();
  r.VScrollBoxAction = d.vScrollBoxAction.action();
  r.HScrollBoxAction = d.hScrollBoxAction.action();
  r.BrushHandle = brush;
  r.MaximizeAction = d.maximizeAction.action();
  r.MinimizeAction = d.minimizeAction.action();
  r.RestoreAction = d.restoreAction.action();
  r.InteractiveCloseAction = d.interactiveCloseAction.action();
  r.MoveAction = d.moveAction.action();
  r.DropFilesAction = d.dropFilesAction.action();
  // Taken from the same flags as the window itself, so that a sizing frame and a thin border each
  // get their own margin.
  r.MinMaxInfo = defaultSizeLimits(formStyles(styleFlags).style);
  r.ActivationId = 0;
  r.AutoRelease = !noAutoRelease;

  // 13. A hidden child window in the form (the MDI frame has its client instead).
  if (mdi) {
    // From here on, defining any form but a main one is refused by the check in step 2.
    registry().MdiActive = true;
    detail::coreState().mdiFrameSlot = slot;
  } else {
    createHiddenChild(handle);
  }

  // 14. Scroll ranges of a virtual size.
  if (virtualHeight > 0) os.setScrollRange(handle, SB_VERT, 0, virtualHeight - height, true);
  // The range covers only the part that does not fit: a width of 800 with a virtual width of 1200
  // scrolls from 0 to 400. The earlier check keeps this above zero.
  if (virtualWidth > 0) os.setScrollRange(handle, SB_HORZ, 0, virtualWidth - width, true);

  // 15. Size limits given with the definition.
  applySizeLimits(form(slot).MinMaxInfo, d.minSize, d.maxSize);

  return handle;
}

// Must follow each DEFINEWINDOW once the form's controls are defined; until then no form can be
// activated.
void ENDWINDOW() {
  // Split-child and MDI-child definitions are not kept by this build; only the form's.
  auto& sys = registry();
  sys.FormDefinitionOpen = false;
  sys.ActiveFormName = "";
}

// Returns the setting as it was before the call. A value that is not logical changes nothing, so
// passing nil just reads it; the two functions below follow the same pattern.
bool SETTOOLTIPBALLOON(const Value& newFlag) {
  auto& state = detail::coreState();
  const bool old = state.tooltipBalloon;
  if (newFlag.isLogical()) state.tooltipBalloon = newFlag.logical();
  return old;
}

int SETTOOLTIPMAXWIDTH(const Value& width) {
  auto& state = detail::coreState();
  const int old = state.tooltipMaxWidth;
  // A width of -1 brings back the default, since createTooltip then sends no width.
  if (width.isNumber()) state.tooltipMaxWidth = number(width);
  return old;
}

bool LSETTOOLTIP(const Value& newFlag) {
  auto& state = detail::coreState();
  const bool old = state.tooltipsEnabled;
  // Turning tooltips off affects forms defined afterwards; they get no tooltip window, while
  // existing ones keep theirs.
  if (newFlag.isLogical()) state.tooltipsEnabled = newFlag.logical();
  return old;
}

}  // namespace tvx
