#include "app/tray_menu.h"

#include <functional>
#include <string>

#include "app/about_settings.h"
#include "app/icons.h"
#include "app/main_form.h"
#include "app/one_dialog.h"
#include "app/playback.h"
#include "app/player_state.h"
#include "app/playlist.h"
#include "app/track_label.h"
#include "framework/core/boxes.h"
#include "framework/core/registry.h"
#include "framework/services/shell.h"
#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "platform/constants.h"
#include "runtime/callchain.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

using runtime::Value;

void item(const char* caption, Value action, const char* image, Value name = Value()) {
  tvx::DEFINEMENUITEM({.caption = caption,
                       .action = std::move(action),
                       .name = std::move(name),
                       .image = image ? Value(image) : Value(),
                       .checked = false,
                       .disabled = false});
}

}  // namespace

void exitPlayer() {
  closeDevice();
  tvx::DOMETHOD(kMainForm, "Release");
}

void showAboutBox() {
  if (dialogShownAlready()) return;
  ShownDialog shown;
  platform::Icon icon = LOADMAINICON(tvx::GETINSTANCE(), "MAIN");
  tvx::SHELLABOUT("About Sonvel#", aboutText(configuredRightsNotice()), icon);
  // The about icon is the player's own copy, not a shared one.
  if (icon) platform::os().destroyIcon(icon);
}

void openMailLink() {
  const std::string address = configuredFeedbackMail();
  // The system's launcher answers 32 or less when it started nothing.
  if (tvx::SHELLEXECUTE(0, "open", "rundll32.exe", mailParameters(address), Value(), 1) <= 32) {
    tvx::showBox(platform::Window(), noMailProgramText(address), "Sonvel",
                 platform::MB_OK | platform::MB_ICONINFORMATION);
  }
}

void toggleShuffle() {
  PlayerState& s = state();
  s.LSHUFFLE = !s.LSHUFFLE;
  tvx::SETPROPERTY(kMainForm, "Shuffle", "Checked", s.LSHUFFLE);
}

void openAndPlay() {
  if (OPENFILES()) PLAYFILES();
}

namespace {
struct MenuMade {
  bool made = false;
  std::size_t list = 0;      // what the Playlist submenu shows (listDigest), 0: none
  std::int64_t checked = 0;  // its entry with the check mark
};

MenuMade& menuMade() { return runtime::processLocal<MenuMade>(); }

std::string itemName(std::int64_t item) { return "Item_" + std::to_string(item); }

// The files and lengths the Playlist submenu shows, in one number: a track
// change leaves them as they are, and then only the check mark moves.
std::size_t listDigest(const PlayerState& s) {
  std::size_t digest = s.AFILES.size() + 1;
  const std::hash<std::string> hash;
  for (std::size_t i = 0; i < s.AFILES.size(); ++i) {
    digest = (digest * 1099511628211u) ^ hash(s.AFILES[i]);
    digest = (digest * 1099511628211u) ^ hash(s.ADURATION[i]);
  }
  return digest == 0 ? 1 : digest;
}

// The menu as built shows this list: the check mark goes to the current entry
// and the rest stays. False when the menu must be built anew.
bool onlyTheCheckMoves(const PlayerState& s, std::size_t list) {
  const MenuMade& made = menuMade();
  const auto size = static_cast<std::int64_t>(s.AFILES.size());
  if (!made.made || made.list != list || s.NCURITEM < 1 || s.NCURITEM > size) return false;
  if (!tvx::ISCONTROLDEFINED(itemName(made.checked), kMainForm) ||
      !tvx::ISCONTROLDEFINED(itemName(s.NCURITEM), kMainForm))
    return false;
  if (made.checked != s.NCURITEM) {
    tvx::SETPROPERTY(kMainForm, itemName(made.checked), "Checked", false);
    tvx::SETPROPERTY(kMainForm, itemName(s.NCURITEM), "Checked", true);
  }
  tvx::SETPROPERTY(kMainForm, "Shuffle", "Checked", s.LSHUFFLE);
  return true;
}
}  // namespace

bool trayMenuBuilt() { return menuMade().made; }

void BUILDMENU() {
  TVX_ROUTINE("BUILDMENU");
  const PlayerState& s = state();
  const std::size_t list = s.AFILES.empty() ? 0 : listDigest(s);
  if (list != 0 && onlyTheCheckMoves(s, list)) {
    menuMade().checked = s.NCURITEM;
    return;
  }
  MenuMade& made = menuMade();
  made.made = true;
  made.list = 0;
  tvx::DEFINENOTIFYMENU(kMainForm);
  item(
      "E&xit", [] { exitPlayer(); }, "EXIT");
  tvx::DEFINESEPARATOR();
  item(
      "A&bout...", [] { showAboutBox(); }, "INFO");
  item(
      "&Mail to author...", [] { openMailLink(); }, "MAIL");
  tvx::DEFINESEPARATOR();
  if (!s.AFILES.empty()) {
    item(
        "&Shuffle", [] { toggleShuffle(); }, nullptr, "Shuffle");
    tvx::SETPROPERTY(kMainForm, "Shuffle", "Checked", s.LSHUFFLE);
    tvx::DEFINEMENUPOPUP("Playlist");
    // Every entry runs the same action: one for all, not one made per entry.
    const Value playThisFile = [] { PLAYTHISFILE(); };
    for (std::size_t i = 0; i < s.AFILES.size(); ++i) {
      tvx::DEFINEMENUITEM({.caption = menuCaption(trackLabel(s.AFILES[i], s.ADURATION[i])),
                           .action = playThisFile,
                           .name = itemName(static_cast<std::int64_t>(i) + 1),
                           .checked = false,
                           .disabled = false});
    }
    tvx::ENDMENUPOPUP();
    tvx::SETPROPERTY(kMainForm, itemName(s.NCURITEM), "Checked", true);
    tvx::DEFINESEPARATOR();
    item(
        "&Previous", [] { PLAYCONTROL(-1); }, "BACK");
    item(
        "&Next", [] { PLAYCONTROL(1); }, "NEXT");
    tvx::DEFINESEPARATOR();
  }
  item(
      "&Open...", [] { openAndPlay(); }, "OPEN");
  tvx::ENDMENU();
  made.list = list;
  made.checked = s.NCURITEM;
}

}  // namespace sonvel
