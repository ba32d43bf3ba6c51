// Message numbers, flags and structure values of the system, defined once by us.
//
// Never include this next to the system's own headers: they define the same
// names as macros. The win32 backend's sources use the system headers instead.
#pragma once

#include <cstdint>

namespace platform {

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
// Values are compared with what the system delivers, so they are fixed by its binary interface and
// cannot be renumbered.
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_NEXTDLGCTL = 0x0028;
inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_MEASUREITEM = 0x002C;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_HELP = 0x0053;
inline constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
// Both scroll messages carry the scroll code in the low word of wParam and, for the two thumb
// codes, the position in the high word. That leaves 16 bits for the position.
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr std::uint32_t WM_MENUSELECT = 0x011F;
inline constexpr std::uint32_t WM_MENUCHAR = 0x0120;
inline constexpr std::uint32_t WM_UNINITMENUPOPUP = 0x0125;
inline constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr std::uint32_t WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
// The button messages run in threes, down, up and double click: 0x0201 to 0x0203 for the left
// button, then 0x0204 onwards for the right one and 0x0207 onwards for the middle one.
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
// The wheel's turn is a signed number in the high word of wParam, while hiWord() returns it
// unsigned. One notch backwards, -120, comes out as 0xFF88, or 65416, until it is cast to a signed
// 16-bit type.
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_DROPFILES = 0x0233;
// Scroll codes (the low word of WM_HSCROLL / WM_VSCROLL's wParam).
inline constexpr std::uint32_t SB_LINEUP = 0;    // SB_LINELEFT
inline constexpr std::uint32_t SB_LINEDOWN = 1;  // SB_LINERIGHT
inline constexpr std::uint32_t SB_PAGEUP = 2;
inline constexpr std::uint32_t SB_PAGEDOWN = 3;
inline constexpr std::uint32_t SB_THUMBPOSITION = 4;
// Arrives repeatedly while the thumb is dragged, whereas SB_THUMBPOSITION comes once when it is
// let go.
inline constexpr std::uint32_t SB_THUMBTRACK = 5;
inline constexpr std::uint32_t SB_TOP = 6;
inline constexpr std::uint32_t SB_BOTTOM = 7;
inline constexpr std::uint32_t SB_ENDSCROLL = 8;
// WM_HELP: the help request names a control (HELPINFO's iContextType).
inline constexpr int HELPINFO_WINDOW = 1;
// A command for the help call, not a window message, although it stands among them. Its value
// equals WM_KILLFOCUS, so it must not be compared with a message number.
inline constexpr std::uint32_t HELP_CONTEXTPOPUP = 0x0008;
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;
inline constexpr std::uint32_t WM_APPCOMMAND = 0x0319;
// From here up to WM_APP the numbers are private to a window class, so one number can mean
// different things to different windows. Control messages below are offsets from it:
// TTM_SETMAXTIPWIDTH is WM_USER + 24 and MCIWNDM_OPENA is WM_USER + 153.
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;
// The wParam of this message holds one of the MCI_NOTIFY_ results below, and lParam holds the
// device id.
inline constexpr std::uint32_t MM_MCINOTIFY = 0x03B9;
inline constexpr std::uint32_t WM_TRAYNOTIFY = 0x0813;  // the tray callback message, 2067

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
// Two bits, of which one is WS_BORDER. A plain "style & WS_CAPTION" is therefore nonzero for a
// window that has just a border; compare the masked value with WS_CAPTION itself.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
// On child controls the system reads this bit and the next one as the group and tab stop styles,
// so their meaning depends on the kind of window.
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Extended styles go in a word of their own. Mixing them with the WS_ values goes unnoticed by the
// compiler: WS_EX_CONTROLPARENT equals WS_MAXIMIZEBOX, and WS_EX_STATICEDGE equals WS_MINIMIZEBOX.
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_CONTEXTHELP = 0x00000400;
// A combination that already contains WS_EX_TOPMOST: 0x188 is 0x100 + 0x80 + 0x08.
inline constexpr std::uint32_t WS_EX_PALETTEWINDOW = 0x00000188;
inline constexpr std::uint32_t WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;
// A class style, given when the window class is registered and not when a window is created.
inline constexpr std::uint32_t CS_OWNDC = 0x0020;
inline constexpr std::uint32_t TTS_ALWAYSTIP = 0x01;
inline constexpr std::uint32_t TTS_BALLOON = 0x40;
inline constexpr std::uint32_t TTM_SETMAXTIPWIDTH = 0x0418;
// These are indices into the system colour table, not colour values. Where a window class takes
// one in place of a background brush, the system expects the index plus one, so 16 for
// COLOR_BTNFACE.
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXSMICON = 49;  // the small icon (tray, title bar)
inline constexpr int SM_CYSMICON = 50;

// System commands.
inline constexpr std::uint32_t SC_CLOSE = 0xF060;

// Virtual keys.
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_INSERT = 45;

// Menus.
inline constexpr std::uint32_t MF_STRING = 0x0000;
// The zero-valued menu flags cannot be tested with a bitwise and; they hold when the opposing bit
// is absent, such as MF_CHECKED for MF_UNCHECKED.
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr std::uint32_t MF_ENABLED = 0x0000;
inline constexpr std::uint32_t MF_UNCHECKED = 0x0000;
// An item is enabled when neither this bit nor MF_DISABLED is set, so a test has to mask with
// both, 0x0003.
inline constexpr std::uint32_t MF_GRAYED = 0x0001;
inline constexpr std::uint32_t MF_DISABLED = 0x0002;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_HILITE = 0x0080;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;

// The notification icon.
inline constexpr std::uint32_t NIF_MESSAGE = 0x0001;
// NIF_ bits tell the shell which fields of the record are filled in. A field whose bit is missing
// is ignored, whatever it holds; icon, tip and message together make 7.
inline constexpr std::uint32_t NIF_ICON = 0x0002;
inline constexpr std::uint32_t NIF_TIP = 0x0004;

// Images.
inline constexpr std::uint32_t LR_DEFAULTCOLOR = 0x0000;
inline constexpr std::uint32_t LR_LOADFROMFILE = 0x0010;
inline constexpr std::uint32_t LR_DEFAULTSIZE = 0x0040;
inline constexpr std::uint32_t LR_CREATEDIBSECTION = 0x2000;
// A shared image stays the system's property, so its handle must not be destroyed by whoever
// loaded it.
inline constexpr std::uint32_t LR_SHARED = 0x8000;
inline constexpr std::uint32_t STM_SETIMAGE = 0x0172;

// Message boxes.
inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_YESNO = 0x0004;
// The icon is one value in the bits 0x00F0, not a set of flags: MB_ICONWARNING, 0x30, equals
// MB_ICONSTOP | MB_ICONQUESTION. Combine at most one, and mask before comparing.
inline constexpr std::uint32_t MB_ICONSTOP = 0x0010;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x0020;
inline constexpr std::uint32_t MB_ICONWARNING = 0x0030;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x0040;
inline constexpr std::uint32_t MB_DEFBUTTON1 = 0x0000;
inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr std::uint32_t MB_TOPMOST = 0x40000;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// MCI.
inline constexpr std::uint32_t MCI_OPEN = 0x0803;
inline constexpr std::uint32_t MCI_CLOSE = 0x0804;
inline constexpr std::uint32_t MCI_PLAY = 0x0806;
inline constexpr std::uint32_t MCI_SEEK = 0x0807;
inline constexpr std::uint32_t MCI_STOP = 0x0808;
inline constexpr std::uint32_t MCI_PAUSE = 0x0809;
inline constexpr std::uint32_t MCI_RESUME = 0x0855;
// A request flag for a command. It has the same value as MCI_NOTIFY_SUCCESSFUL, which is a result
// and arrives later in MM_MCINOTIFY.
inline constexpr std::uint32_t MCI_NOTIFY = 0x0001;
inline constexpr std::uint32_t MCI_OPEN_ELEMENT = 0x0200;
inline constexpr std::uint32_t MCI_OPEN_TYPE = 0x2000;
inline constexpr std::uint32_t MCI_TO = 0x0008;
inline constexpr std::uint32_t MCI_NOTIFY_SUCCESSFUL = 0x0001;
inline constexpr std::uint32_t MCI_NOTIFY_SUPERSEDED = 0x0002;
inline constexpr std::uint32_t MCI_NOTIFY_ABORTED = 0x0004;
inline constexpr std::uint32_t MCI_NOTIFY_FAILURE = 0x0008;
inline constexpr std::uint32_t MCIERR_BASE = 256;
// Error codes are written as offsets from the base, so MCIERR_FILE_NOT_FOUND is 256 + 19 = 275.
inline constexpr std::uint32_t MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
inline constexpr std::uint32_t MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
inline constexpr std::uint32_t MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
inline constexpr std::uint32_t MCIERR_INVALID_FILE = MCIERR_BASE + 40;
inline constexpr std::uint32_t MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;
inline constexpr std::uint32_t MCIERR_DRIVER_INTERNAL = MCIERR_BASE + 16;

// The media window (MCIWnd).
inline constexpr std::uint32_t MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
inline constexpr std::uint32_t MCIWNDF_NOPLAYBAR = 0x0002;
inline constexpr std::uint32_t MCIWNDF_NOAUTOSIZEMOVIE = 0x0004;
inline constexpr std::uint32_t MCIWNDF_NOMENU = 0x0008;
inline constexpr std::uint32_t MCIWNDF_SHOWNAME = 0x0010;
inline constexpr std::uint32_t MCIWNDF_SHOWPOS = 0x0020;
inline constexpr std::uint32_t MCIWNDF_SHOWMODE = 0x0040;
// The union of the three flags above it, 0x10 + 0x20 + 0x40.
inline constexpr std::uint32_t MCIWNDF_SHOWALL = 0x0070;
inline constexpr std::uint32_t MCIWNDF_NOERRORDLG = 0x4000;
inline constexpr std::uint32_t MCIWNDF_NOOPEN = 0x8000;
// The trailing A marks the messages whose text is in the ANSI code page, so the buffer holds bytes
// and not wide characters.
inline constexpr std::uint32_t MCIWNDM_GETPOSITIONA = 0x0466;
inline constexpr std::uint32_t MCIWNDM_GETLENGTH = 0x0468;
inline constexpr std::uint32_t MCIWNDM_EJECT = 0x046B;
inline constexpr std::uint32_t MCIWNDM_SETZOOM = 0x046C;
inline constexpr std::uint32_t MCIWNDM_SETVOLUME = 0x046E;
inline constexpr std::uint32_t MCIWNDM_SETSPEED = 0x0470;
inline constexpr std::uint32_t MCIWNDM_SETREPEAT = 0x0472;
inline constexpr std::uint32_t MCIWNDM_PLAYREVERSE = 0x048B;
inline constexpr std::uint32_t MCIWNDM_OPENA = 0x0499;
// Negative markers sent where a position would stand. The signed pointer-wide type keeps -1 and -2
// intact when they are passed as a message parameter on 64-bit builds.
inline constexpr std::intptr_t MCIWND_START = -1;
inline constexpr std::intptr_t MCIWND_END = -2;

// The file-open dialog.
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
// With OFN_EXPLORER a multiple selection comes back as the folder and then each name, separated by
// zero bytes and closed by two of them. A single selection is one full path, so a reader has to
// tell the two forms apart.
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x00080000;
// The dialog's extended error when the selection did not fit the buffer.
inline constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// Shell folders.
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_PROGRAM_FILES = 38;

// Media commands (WM_APPCOMMAND, command in the high word of lParam).
inline constexpr int APPCOMMAND_MEDIA_NEXTTRACK = 11;
// The high word also carries bits for the input device in its top four bits, so hiWord() of lParam
// has to be masked with 0x0FFF before it is compared with these values.
inline constexpr int APPCOMMAND_MEDIA_PREVIOUSTRACK = 12;
inline constexpr int APPCOMMAND_MEDIA_STOP = 13;
inline constexpr int APPCOMMAND_MEDIA_PLAY_PAUSE = 14;
inline constexpr int APPCOMMAND_MEDIA_PLAY = 46;
inline constexpr int APPCOMMAND_MEDIA_PAUSE = 47;

// Words of message parameters.
constexpr std::uint32_t loWord(std::uintptr_t v) { return static_cast<std::uint32_t>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops those above them on 64-bit builds. 0x000B0000 gives 11, while a
// word that means a negative number comes out as 32768 or more and needs a signed 16-bit cast.
constexpr std::uint32_t hiWord(std::uintptr_t v) {
  return static_cast<std::uint32_t>((v >> 16) & 0xFFFF);
}

}  // namespace platform
