// Native menus as trees, and tracking a popup menu with a scripted choice.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "platform/constants.h"
#include "platform/sim/sim_platform.h"

namespace {

using platform::Menu;
using platform::Window;
using sim::LoggedMessage;
using sim::MenuChoice;

// Offset from WM_USER, so the value lies in the range left to window classes and cannot be
// mistaken for a system message. Posting it to the owner makes ownerProc call onRebuild, which is
// how a test gets code to run while a menu is open.
constexpr std::uint32_t kRebuild = platform::WM_USER + 5;
// Global because a window procedure is a plain function that cannot capture a test's locals. The
// fixture's constructor empties it again, so a callback holding references into a finished test is
// not called by the next one.
std::function<void()> onRebuild;

// Runs the hook first and then passes the message on, so the default handling also sees kRebuild.
// An empty hook is skipped, which lets a test post kRebuild without setting one.
platform::LResult ownerProc(Window w, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  if (msg == kRebuild && onRebuild) onRebuild();
  return platform::os().defWindowProc(w, msg, wp, lp);
}

// Builds the same tree for each test. By position, root holds 0 "E&xit" (10), 1 a separator, 2 the
// "Playlist" submenu, 3 the grayed "&Next" (30) and 4 "Shuffle" (40); sub holds 21 and 22. Tests
// rely on these positions as well as the ids, so a new item belongs at the end.
class Menus : public ::testing::Test {
 protected:
  Menus() {
    // Must come before the window is created: ownerProc reaches the platform through
    // platform::os(), and creation already sends it messages.
    platform::install(&sim);
    sim.registerClass({"Owner", 0, ownerProc, {}, {}});
    owner = sim.createWindow({0, "Owner", "", 0, 0, 0, 0, 0, {}});
    root = sim.createPopupMenu();
    sub = sim.createPopupMenu();
    sim.appendMenu(root, platform::MF_STRING, 10, "E&xit");
    const auto exit = sim.loadImage(sim.moduleHandle(), "EXIT", platform::ImageType::Bitmap, 0, 0,
                                    platform::LR_DEFAULTCOLOR);
    sim.setMenuItemBitmaps(root, 10, platform::MF_BYCOMMAND, platform::Bitmap{exit}, {});
    sim.appendMenu(root, platform::MF_SEPARATOR, 0, std::nullopt);
    sim.appendMenu(sub, platform::MF_STRING, 21, "One");
    sim.appendMenu(sub, platform::MF_STRING, 22, "Two");
    // With MF_POPUP the id argument carries the submenu's handle, which is why the entry is later
    // looked up by sub.value.
    sim.appendMenu(root, platform::MF_POPUP, sub.value, "Playlist");
    sim.appendMenu(root, platform::MF_STRING | platform::MF_GRAYED, 30, "&Next");
    sim.appendMenu(root, platform::MF_STRING, 40, "Shuffle");
    // Drops what creating the window logged, so a test can compare the owner's whole log with an
    // exact list.
    sim.clearMessageLog(owner);
    onRebuild = nullptr;
  }

  // Empties the host's queue without dispatching, so ownerProc does not see these messages. The
  // true argument removes each message as it is read; without that the loop would find the same
  // one forever.
  std::vector<platform::Message> queued() {
    std::vector<platform::Message> list;
    platform::Message m;
    while (sim.peekMessage(m, true)) list.push_back(m);
    return list;
  }

  sim::SimPlatform sim;
  Window owner;
  Menu root, sub;
};

TEST_F(Menus, TheTreeShowsItemsSubmenusAndImages) {
  const auto tree = sim.menuTree(root);
  // Stops the test here if there is no tree, since the lines below dereference it.
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->items.size(), 5u);
  EXPECT_EQ(tree->items[0].caption, "E&xit");
  EXPECT_EQ(tree->items[0].uncheckedImage, "EXIT");
  EXPECT_EQ(tree->items[1].kind, sim::MenuItemView::Kind::Separator);
  EXPECT_EQ(tree->items[2].kind, sim::MenuItemView::Kind::Submenu);
  ASSERT_EQ(tree->items[2].children.size(), 2u);
  EXPECT_EQ(tree->items[2].children[1].id, 22u);
  EXPECT_TRUE(tree->items[3].grayed);
  EXPECT_EQ(sim.objects(sim::kHost).menus, 2);
  EXPECT_EQ(sim.objects(sim::kHost).bitmaps, 1);
}

TEST_F(Menus, ItemsAreFoundByCommandThroughSubmenus) {
  // The result is the state before the call: 0 for unchecked here, then MF_CHECKED on the next
  // line. Item 22 sits in sub, so the search from root has to descend.
  EXPECT_EQ(sim.checkMenuItem(root, 22, platform::MF_CHECKED), 0);
  EXPECT_EQ(sim.checkMenuItem(root, 22, platform::MF_UNCHECKED), platform::MF_CHECKED);
  EXPECT_EQ(sim.checkMenuItem(root, 22, platform::MF_CHECKED), 0);
  EXPECT_EQ(sim.menuState(root, 22, 0), platform::MF_CHECKED);
  EXPECT_EQ(sim.enableMenuItem(root, 30, platform::MF_ENABLED), platform::MF_GRAYED);
  EXPECT_EQ(sim.menuState(root, 30, 0), 0);
  // -1 means not found and must stay distinct from 0, which is the state of an enabled, unchecked
  // item.
  EXPECT_EQ(sim.menuState(root, 99, 0), -1);
  EXPECT_EQ(sim.checkMenuItem(root, 99, platform::MF_CHECKED), -1);
  EXPECT_EQ(sim.enableMenuItem(root, 99, platform::MF_GRAYED), -1);
  EXPECT_EQ(sim.menuState(sub, 10, 0), -1) << "a submenu does not see its parent";
  // A submenu entry answers to its handle, with its item count in the high byte.
  EXPECT_EQ(sim.menuState(root, static_cast<std::uint32_t>(sub.value), 0),
            static_cast<std::int32_t>(platform::MF_POPUP | (2 << 8)));
  // The flag makes 1 a position instead of an id; no item in the tree has the id 1.
  EXPECT_EQ(sim.menuState(root, 1, 0x400), platform::MF_SEPARATOR) << "by position";
  EXPECT_FALSE(sim.setMenuItemBitmaps(root, 99, 0, {}, {}));
}

// One scripted choice and its expected outcome. An empty choice means no script at all, which has
// to end like a dismissal, while notFound tells a script that matched nothing usable from a
// deliberate dismissal.
struct TrackCase {
  const char* what;
  std::optional<MenuChoice> choice;
  std::uint32_t command;  // 0: dismissed
  bool notFound;
};

TEST_F(Menus, TrackingPostsTheChosenCommandAfterwards) {
  const TrackCase cases[] = {
      {"by id", MenuChoice::byId(10), 10, false},
      {"by caption in a submenu", MenuChoice::byCaption("Two"), 22, false},
      {"by predicate",
       MenuChoice::byPredicate([](const sim::MenuItemView& i) { return i.caption == "Shuffle"; }),
       40, false},
      {"dismissed", MenuChoice::dismiss(), 0, false},
      {"nothing scripted", std::nullopt, 0, false},
      {"grayed", MenuChoice::byCaption("&Next"), 0, true},
      {"absent", MenuChoice::byCaption("Missing"), 0, true},
      {"a separator is no item", MenuChoice::byId(0), 0, true},
  };
  for (const auto& c : cases) {
    // Each case expects exactly one record, so those of the case before have to go.
    sim.clearTrackings();
    if (c.choice) sim.scriptMenuChoice(*c.choice);
    // True is expected even for dismissed and unmatched choices. What was chosen shows only in the
    // queue and in the tracking record.
    EXPECT_TRUE(sim.trackPopupMenu(root, 0, 5, 6, owner)) << c.what;
    const auto posted = queued();
    if (c.command) {
      ASSERT_EQ(posted.size(), 1u) << c.what;
      EXPECT_EQ(posted[0].message, platform::WM_COMMAND) << c.what;
      EXPECT_EQ(posted[0].wParam, c.command) << c.what;
      EXPECT_EQ(posted[0].lParam, 0) << c.what;
    } else {
      EXPECT_TRUE(posted.empty()) << c.what;
    }
    ASSERT_EQ(sim.trackings().size(), 1u);
    EXPECT_EQ(sim.trackings()[0].chosen, c.command) << c.what;
    EXPECT_EQ(sim.trackings()[0].choiceNotFound, c.notFound) << c.what;
  }
}

// Item 22 lies in the submenu at position 2, so root opens first, then sub with 2 as its lParam.
// They close in reverse order, and the last WM_MENUSELECT, with 0xFFFF in its high word and no
// menu, reports that the menu is gone.
TEST_F(Menus, TheOwnerHearsTheMenuOpenAndClose) {
  sim.scriptMenuChoice(MenuChoice::byId(22));
  sim.trackPopupMenu(root, 0, 0, 0, owner);
  const auto r = static_cast<platform::WParam>(root.value);
  const auto s = static_cast<platform::WParam>(sub.value);
  // WM_COMMAND is missing from the list because it is posted, and still waits in the queue when
  // the log is read.
  const std::vector<LoggedMessage> expected{
      {platform::WM_INITMENUPOPUP, r, 0},
      {platform::WM_INITMENUPOPUP, s, 2},
      {platform::WM_MENUSELECT, (platform::MF_HILITE << 16) | 22, static_cast<platform::LParam>(s)},
      {platform::WM_UNINITMENUPOPUP, s, 0},
      {platform::WM_UNINITMENUPOPUP, r, 0},
      {platform::WM_MENUSELECT, 0xFFFF0000u, 0}};
  EXPECT_EQ(sim.messageLog(owner), expected);
}

TEST_F(Menus, AMenuReplacedWhileOpenStaysReadableUntilTrackingReturns) {
  Menu replacement;
  // Runs inside trackPopupMenu, whose own loop dispatches kRebuild. The destroyed root stays
  // readable there, marked as destroyed, although its handle is already refused.
  onRebuild = [&] {
    EXPECT_TRUE(sim.destroyMenu(root));
    replacement = sim.createPopupMenu();
    sim.appendMenu(replacement, platform::MF_STRING, 77, "Shuffle");
    EXPECT_TRUE(sim.menuTree(root)->destroyed);
    EXPECT_FALSE(sim.destroyMenu(root)) << "the handle is already invalid";
  };
  sim.postMessage(owner, kRebuild, 0, 0);  // queued before the menu opens
  // Both the old and the new menu have a "Shuffle", with ids 40 and 77, so the posted id shows
  // which of them the choice was looked up in.
  sim.scriptMenuChoice(MenuChoice::byCaption("Shuffle"));
  sim.trackPopupMenu(root, 0, 0, 0, owner);
  const auto posted = queued();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 40u) << "the item of the menu on screen";
  EXPECT_FALSE(sim.menuTree(root));
  EXPECT_FALSE(sim.menuTree(sub)) << "submenus go with their menu";
  EXPECT_TRUE(sim.menuTree(replacement));
  // Root and sub are gone and the replacement is left: 2 + 1 - 2 = 1.
  EXPECT_EQ(sim.objects(sim::kHost).menus, 1);
}

TEST_F(Menus, EndMenuDismissesTheOpenMenu) {
  onRebuild = [&] { sim.endMenu(); };
  sim.postMessage(owner, kRebuild, 0, 0);
  // Would post command 10 if the menu stayed open, so the empty queue below shows that endMenu
  // wins over the script.
  sim.scriptMenuChoice(MenuChoice::byId(10));
  sim.trackPopupMenu(root, 0, 0, 0, owner);
  EXPECT_TRUE(queued().empty());
  EXPECT_FALSE(sim.trackingMenu());
}

TEST_F(Menus, AQuitRequestEndsTheMenuLoopAndStaysPending) {
  sim.postQuitMessage(0);
  // Posted after the quit request, yet only WM_QUIT is left at the end: the menu loop takes this
  // message and leaves the quit for the program's main loop.
  sim.postMessage(owner, kRebuild, 0, 0);
  sim.trackPopupMenu(root, 0, 0, 0, owner);
  const auto left = queued();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].message, platform::WM_QUIT);
}

TEST_F(Menus, TrackingNeedsAMenuAndAWindow) {
  EXPECT_FALSE(sim.trackPopupMenu(Menu{0x1}, 0, 0, 0, owner));
  EXPECT_FALSE(sim.trackPopupMenu(root, 0, 0, 0, Window{0x1}));
}

TEST_F(Menus, AMenuBarGoesWithItsWindow) {
  const Menu bar = sim.createMenu();
  // Attaching the bar ties its lifetime to the window, so destroying the window is enough to end
  // the menu.
  EXPECT_TRUE(sim.setMenu(owner, bar));
  EXPECT_EQ(sim.window(owner)->menuBar, bar);
  sim.destroyWindow(owner);
  EXPECT_FALSE(sim.menuTree(bar));
}

// A long script tracks a long menu thousands of times: the newest trackings and
// messages are there to read, and the process's peak memory stays small.
TEST_F(Menus, ALongRunKeepsItsNewestRecordsInFlatMemory) {
  // Adds 100 items, ids 100 to 199, so that a stored copy of the tree per tracking would be
  // costly. The script then picks 199, the last one.
  for (std::uint32_t id = 100; id < 200; ++id)
    sim.appendMenu(sub, platform::MF_STRING, id,
                   "A track with a label of some length " + std::to_string(id));
  constexpr int kTrackings = 10000;
  for (int i = 0; i < kTrackings; ++i) {
    sim.scriptMenuChoice(MenuChoice::byId(199));
    // The x position doubles as a serial number, so the newest record must show 9999.
    ASSERT_TRUE(sim.trackPopupMenu(root, 0, i, 0, owner));
    // Takes out the WM_COMMAND of this round; otherwise 10000 of them would pile up and count
    // towards the memory measured below.
    queued();
  }
  // Older records may have been discarded, so the test looks at the last one and makes no claim
  // about the number kept.
  const auto trackings = sim.trackings();
  ASSERT_FALSE(trackings.empty());
  EXPECT_EQ(trackings.back().x, kTrackings - 1);
  EXPECT_EQ(trackings.back().chosen, 199u);
  const auto log = sim.messageLog(owner);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().message, platform::WM_MENUSELECT);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  // Linux gives ru_maxrss in KiB, so the limit is 65536 KiB, or 64 MiB. It is the peak of the
  // whole test process, so tests that ran earlier in the same process count too.
  EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "peak KiB";  // every tracking kept: about 450 MiB
}

}  // namespace
