// A tray menu defined again gives back what the replaced one held.
#include <gtest/gtest.h>

#include "framework/tray/menu_lifetime.h"
#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "framework/tray/tray_icon.h"
#include "tray_fixture.h"

namespace tray_test {
namespace {

using tvx::Value;

class MenuRebuild : public TrayFixture {
 protected:
  void SetUp() override { window = defineMainForm(); }

  // The player's menu with `tracks` playlist entries, the current one checked.
  void build(int tracks, int current, const Value& action = Value()) {
    tvx::DEFINENOTIFYMENU("Form_1");
    tvx::DEFINEMENUITEM({.caption = "E&xit", .image = "EXIT"});
    tvx::DEFINESEPARATOR();
    tvx::DEFINEMENUITEM({.caption = "&Shuffle", .name = "Shuffle"});
    tvx::DEFINEMENUPOPUP("Playlist", Value(), "OPEN");
    for (int i = 1; i <= tracks; ++i) {
      tvx::DEFINEMENUITEM({.caption = "Track " + std::to_string(i),
                           .action = action,
                           .name = "Item_" + std::to_string(i)});
    }
    tvx::ENDMENUPOPUP();
    tvx::DEFINEMENUITEM({.caption = "&Next", .action = action, .image = "NEXT"});
    tvx::SETPROPERTY("Form_1", "Item_" + std::to_string(current), "Checked", true);
    tvx::ENDMENU();
  }

  platform::Menu trayMenu() { return tvx::form(1).NotifyMenuHandle; }
  int idOf(const std::string& name) { return tvx::GETCONTROLID(name, "Form_1"); }

  // A timer record whose tick runs `action`: something that happens while a menu is open.
  void defineTimer(const Value& action) {
    const int slot = tvx::GETCONTROLFREE();
    tvx::ControlRecord& timer = tvx::control(slot);
    timer = tvx::ControlRecord{};
    timer.Deleted = false;
    timer.Type = "TIMER";
    timer.Id = tvx::GETID();
    timer.ParentHandle = window;
    timer.Action = action.action();
    timerId = timer.Id;
  }

  platform::Window window;
  int timerId = 0;
};

TEST_F(MenuRebuild, ThousandRebuildsKeepRegistryMenusAndBitmapsBounded) {
  build(12, 1);
  const std::size_t recordsPerMenu = tvx::registry().Controls.size();
  const sim::ObjectCounts once = os.objects(sim::kHost);

  for (int i = 0; i < 1000; ++i) build(12, 1 + i % 12);

  EXPECT_LE(tvx::registry().Controls.size(), 2 * recordsPerMenu);
  EXPECT_LE(tvx::registry().NameIndex.size(), 1 + recordsPerMenu);
  const sim::ObjectCounts now = os.objects(sim::kHost);
  EXPECT_EQ(now.menus, once.menus);
  EXPECT_EQ(now.bitmaps, once.bitmaps);
  EXPECT_EQ(tvx::menus::liveFamilies(), 1u);
  // Names and the shown menu reach the newest build.
  EXPECT_TRUE(tvx::ISMENUITEMCHECKED("Item_4", "Form_1"));
  EXPECT_EQ(tvx::control(tvx::GETCONTROLINDEX("Shuffle", "Form_1")).PageMap,
            Value(trayMenu().value));
}

TEST_F(MenuRebuild, ReplacedRecordsLastOneMoreGeneration) {
  build(3, 1);
  const int firstId = idOf("Item_3");
  build(2, 1);
  // A command of the first menu that is still on its way finds its item ...
  EXPECT_NE(tvx::findControlById(firstId), 0);
  // ... and a name only the first menu had is still that item's.
  EXPECT_TRUE(tvx::ISCONTROLDEFINED("Item_3", "Form_1"));
  build(2, 1);
  EXPECT_EQ(tvx::findControlById(firstId), 0);
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("Item_3", "Form_1"));
  EXPECT_TRUE(tvx::ISCONTROLDEFINED("Item_2", "Form_1"));
}

TEST_F(MenuRebuild, QueuedCommandOfTheReplacedMenuStillRuns) {
  std::vector<std::string> ran;
  const Value action([&] { ran.push_back(tvx::registry().Event.EventControlName); });
  build(3, 1, action);
  os.postMessage(window, platform::WM_COMMAND, static_cast<platform::WParam>(idOf("Item_3")), 0);
  build(3, 2, action);
  tvx::PROCESSMESSAGES();
  EXPECT_EQ(ran, std::vector<std::string>{"Item_3"});
}

TEST_F(MenuRebuild, RebuildWhileTheMenuIsOpenFreesTheOldMenuWhenTrackingReturns) {
  std::vector<std::string> ran;
  const Value itemAction([&] { ran.push_back(tvx::registry().Event.EventControlName); });
  build(3, 1, itemAction);
  const platform::Menu shown = trayMenu();

  // The end of a track arrives while the menu is open and rebuilds it.
  bool menuAliveDuringRebuild = false;
  defineTimer(Value([&] {
    build(3, 2, itemAction);
    menuAliveDuringRebuild = os.menuTree(shown).has_value() && !os.menuTree(shown)->destroyed;
  }));
  os.scriptMenuChoice(sim::MenuChoice::byCaption("Track 3"));
  ASSERT_TRUE(os.trayClick(sim::TrayMouse::Right));
  os.postMessage(window, platform::WM_TIMER, static_cast<platform::WParam>(timerId), 0);
  tvx::PROCESSMESSAGES();

  EXPECT_TRUE(menuAliveDuringRebuild);
  ASSERT_EQ(os.trackings().size(), 1u);
  EXPECT_EQ(os.trackings()[0].menu, shown);
  EXPECT_FALSE(os.trackings()[0].choiceNotFound);
  // The item chosen in the old menu ran; the old menu is gone, the new one shown next.
  EXPECT_EQ(ran, std::vector<std::string>{"Item_3"});
  EXPECT_FALSE(os.menuTree(shown).has_value());
  EXPECT_NE(trayMenu(), shown);
  EXPECT_TRUE(os.menuTree(trayMenu()).has_value());
  EXPECT_EQ(tvx::menus::liveFamilies(), 1u);
}

TEST_F(MenuRebuild, SubmenuLeftOpenIsFreedWithItsMenu) {
  const int before = os.objects(sim::kHost).menus;
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUPOPUP("Never closed");
  tvx::DEFINEMENUPOPUP("Inside");
  tvx::ENDMENU();
  EXPECT_EQ(os.objects(sim::kHost).menus, before + 3);
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::ENDMENU();
  EXPECT_EQ(os.objects(sim::kHost).menus, before + 1);
}

TEST_F(MenuRebuild, ContextMenuIsReplacedTheSameWay) {
  for (int i = 0; i < 50; ++i) {
    tvx::DEFINECONTEXTMENU("Form_1");
    tvx::DEFINEMENUITEM({.caption = "Copy", .name = "Copy", .image = "INFO"});
    tvx::ENDMENU();
  }
  EXPECT_EQ(os.objects(sim::kHost).menus, 1);
  EXPECT_EQ(os.objects(sim::kHost).bitmaps, 1);
  EXPECT_LE(tvx::registry().Controls.size(), 2u);
}

TEST_F(MenuRebuild, NewImageOnAnEntryFreesTheOneBefore) {
  build(1, 1);
  const int bitmaps = os.objects(sim::kHost).bitmaps;
  for (int i = 0; i < 10; ++i) tvx::SETMENUITEMBITMAP("Shuffle", "Form_1", i % 2 ? "MAIL" : "BACK");
  EXPECT_EQ(os.objects(sim::kHost).bitmaps, bitmaps + 1);
  // The submenu entry's image is set again at every finish, never piling up.
  for (int i = 0; i < 10; ++i) tvx::ENDMENU();
  EXPECT_EQ(os.objects(sim::kHost).bitmaps, bitmaps + 1);
}

TEST_F(MenuRebuild, FinishingTheSameMenuAgainKeepsIt) {
  build(2, 1);
  const platform::Menu menu = trayMenu();
  tvx::DEFINEMENUITEM({.caption = "Late", .name = "Late"});
  tvx::ENDMENU();
  EXPECT_EQ(trayMenu(), menu);
  ASSERT_TRUE(os.menuTree(menu).has_value());
  EXPECT_EQ(os.menuTree(menu)->items.back().caption, "Late");
}

}  // namespace
}  // namespace tray_test
