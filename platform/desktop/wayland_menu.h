// A popup menu on Wayland with no window of ours to hang from.
#pragma once

class QMenu;

namespace desktop {

// On Wayland a popup needs a parent surface that had input; a tray program has
// none when a host asks for its menu, and the compositor gets an ordinary
// window instead. Such a menu is given a fixed size (tiling compositors float
// it, as they do a popup) and closes when it loses the focus (no click
// elsewhere reaches it). Does nothing elsewhere, or while a window of ours has
// the focus (then Qt makes a real popup).
void prepareStandAloneMenu(QMenu& menu);

}  // namespace desktop
