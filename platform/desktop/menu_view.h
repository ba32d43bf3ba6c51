// A Qt widget tree that shows one menu of the menu table and follows it.
//
// The view keeps its QMenus and QActions from one sync to the next and
// changes only what differs: a menu rebuilt with the same entries and a check
// mark moved costs two changed actions, not a new widget per entry (Qt adds an
// action to a widget in time that grows with the widget's actions, and lays a
// menu out anew after any change of one). Submenus are kept too.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/menus.h"

class QAction;
class QMenu;

namespace desktop {

class MenuView {
 public:
  explicit MenuView(const MenuTable& table);
  ~MenuView();
  MenuView(const MenuView&) = delete;
  MenuView& operator=(const MenuView&) = delete;

  QMenu* root();
  // Brings the view in step with `m` (nothing for a handle that names no menu:
  // the view keeps what it shows).
  void follow(platform::Menu m);
  platform::Menu following() const { return following_; }
  // Shows no entries (there is no menu to follow).
  void showNothing();
  // The command id of an action of the view: the entry's id as of the last
  // follow(); 0 for none.
  std::uint32_t idOf(const QAction* action) const;
  // Closes the menus of the view that are on screen; true when one was.
  bool close();
  // Lays the big menus out off screen, once after they were made, so that
  // they open at once.
  void prepare();
  // The entries of the menu and its submenus.
  std::size_t entryCount() const;

 private:
  struct Level;
  Level& levelAt(std::size_t index, QMenu* parent);
  void show(const std::vector<MenuEntry>& entries);
  void fill(Level& level, const std::vector<MenuEntry>& entries, std::size_t& nextLevel);
  void fillSubmenu(Level& sub, const MenuEntry& entry, std::size_t& nextLevel);
  void fillPending(Level& level);
  void fillAllPending();
  void rebuild(Level& level, const std::vector<MenuEntry>& entries, std::size_t& nextLevel);
  void applyLook(Level& level, std::size_t position, const MenuEntry& entry);
  QString text(const std::string& caption) const;

  const MenuTable& table_;
  platform::Menu following_;
  std::vector<std::unique_ptr<Level>> levels_;  // the root first, then submenus in order
};

}  // namespace desktop
