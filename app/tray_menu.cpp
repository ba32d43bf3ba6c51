#include "app/tray_menu.h"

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
};
}  // namespace

bool trayMenuBuilt() { return runtime::processLocal<MenuMade>().made; }

void BUILDMENU() {
  TVX_ROUTINE("BUILDMENU");
  runtime::processLocal<MenuMade>().made = true;
  const PlayerState& s = state();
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
    for (std::size_t i = 0; i < s.AFILES.size(); ++i) {
      tvx::DEFINEMENUITEM({.caption = menuCaption(trackLabel(s.AFILES[i], s.ADURATION[i])),
                           .action = [] { PLAYTHISFILE(); },
                           .name = "Item_" + std::to_string(i + 1),
                           .checked = false,
                           .disabled = false});
    }
    tvx::ENDMENUPOPUP();
    tvx::SETPROPERTY(kMainForm, "Item_" + std::to_string(s.NCURITEM), "Checked", true);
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
}

}  // namespace sonvel
