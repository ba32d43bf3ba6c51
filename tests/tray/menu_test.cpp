/*
 * Defines menus through the framework's calls and compares the outcome on two sides: the native
 * menu tree held by the simulated platform, and the control records kept in the registry. A
 * definition opens with the call that names its owner, fills the innermost open submenu, and is
 * finished by ENDMENU. Tests that run an action script the choice before the click that opens the
 * menu, then let PROCESSMESSAGES empty the queue before looking at the result. Wrong call orders
 * and too deep nesting are checked by the text of the error that ends the program.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/tray/menus.h"
#include "framework/tray/properties.h"
#include "framework/tray/tray_icon.h"
#include "tray_fixture.h"

namespace tray_test {
namespace {

using Kind = sim::MenuItemView::Kind;
using tvx::GETPROPERTY;
using tvx::SETPROPERTY;
using tvx::Value;

// SetUp defines the main form before anything else, so the tests can reach it by name as "Form_1"
// and by index as form(1).
class Menus : public TrayFixture {
 protected:
  void SetUp() override { window = defineMainForm(); }

  // Empty until a tray menu has been defined.
  platform::Menu trayMenu() { return tvx::form(1).NotifyMenuHandle; }
  // Returns a copy, so a tree kept in a variable does not follow later changes; call again after
  // each change. Throws if the form has no living tray menu.
  sim::MenuView trayTree() { return os.menuTree(trayMenu()).value(); }
  int slotOf(const char* name) { return tvx::GETCONTROLINDEX(name, "Form_1"); }

  platform::Window window;
};

// What the player's tray menu looks like with three tracks.
void definePlayerMenu(const tvx::Value& itemAction = tvx::Value()) {
  // Tests address the entries by position: 0 exit, 1 separator, 2 about, 3 shuffle, 4 the playlist
  // submenu, 5 open. Inserting an entry shifts those indexes.
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "E&xit", .image = "EXIT"});
  tvx::DEFINESEPARATOR();
  tvx::DEFINEMENUITEM({.caption = "A&bout...", .image = "INFO"});
  tvx::DEFINEMENUITEM({.caption = "&Shuffle", .name = "Shuffle"});
  tvx::DEFINEMENUPOPUP("Playlist");
  // Names count from 1 and positions from 0, so "Item_2" with the caption "Track 2 (3'07)" is
  // children[1] of the submenu.
  for (int i = 1; i <= 3; ++i) {
    tvx::DEFINEMENUITEM({.caption = "Track " + std::to_string(i) + " (3'07)",
                         .action = itemAction,
                         .name = "Item_" + std::to_string(i)});
  }
  // Ends the submenu, so the entry that follows lands beside "Playlist" and not inside it.
  tvx::ENDMENUPOPUP();
  tvx::DEFINEMENUITEM({.caption = "&Open...", .image = "OPEN"});
  tvx::ENDMENU();
}

TEST_F(Menus, TrayMenuIsBuiltAsDefinedAndHandedToTheForm) {
  EXPECT_FALSE(trayMenu());
  definePlayerMenu();
  const sim::MenuView tree = trayTree();
  ASSERT_TRUE(tree.popup);
  ASSERT_EQ(tree.items.size(), 6u);
  EXPECT_EQ(tree.items[0].caption, "E&xit");
  // The picture is set for the unchecked state only, so checkedImage stays empty.
  EXPECT_EQ(tree.items[0].uncheckedImage, "EXIT");
  EXPECT_EQ(tree.items[0].checkedImage, "");
  EXPECT_EQ(tree.items[1].kind, Kind::Separator);
  // A separator can't be chosen and gets no command id.
  EXPECT_EQ(tree.items[1].id, 0u);
  EXPECT_EQ(tree.items[3].uncheckedImage, "");
  EXPECT_EQ(tree.items[4].kind, Kind::Submenu);
  EXPECT_EQ(tree.items[4].caption, "Playlist");
  ASSERT_EQ(tree.items[4].children.size(), 3u);
  EXPECT_EQ(tree.items[4].children[1].caption, "Track 2 (3'07)");
  EXPECT_EQ(tree.items[5].caption, "&Open...");
  for (const auto& item : tree.items[4].children) EXPECT_FALSE(item.checked);
}

TEST_F(Menus, RecordsOfItemsAndSubmenus) {
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUPOPUP("Outer", "Outer");
  // The arguments are caption, name and picture; without a name, as elsewhere here, the submenu
  // can't be looked up.
  tvx::DEFINEMENUPOPUP("Inner", "Inner", "BACK");
  tvx::DEFINEMENUITEM({.caption = "Deep", .name = "Deep", .hint = "a hint"});
  tvx::ENDMENUPOPUP();
  tvx::ENDMENUPOPUP();
  tvx::ENDMENU();

  // Copies, so they stay valid whatever later happens to the registry's storage.
  const tvx::ControlRecord outer = tvx::control(slotOf("Outer"));
  const tvx::ControlRecord inner = tvx::control(slotOf("Inner"));
  const tvx::ControlRecord deep = tvx::control(slotOf("Deep"));
  const Value root(trayMenu().value);
  EXPECT_EQ(outer.Type, "POPUP");
  // A submenu's Id is its nesting depth, not a command id: the outer one has 1, the one inside it
  // 2.
  EXPECT_EQ(outer.Id, 1);
  EXPECT_EQ(inner.Id, 2);
  // PageMap holds the handle of the whole tray menu, not of the submenu directly around the entry.
  // The item two levels down has the same value.
  EXPECT_EQ(inner.PageMap, root);
  EXPECT_EQ(inner.details().Picture, Value("BACK"));
  EXPECT_EQ(deep.Type, "MENU");
  EXPECT_EQ(deep.PageMap, root);
  EXPECT_EQ(deep.ParentHandle, window);
  // The hint is kept in the record's Value field.
  EXPECT_EQ(deep.details().Value, Value("a hint"));
  // The id of an item travels in the low 16 bits of WM_COMMAND's wParam, so it must stay below
  // 65536 and must not be 0.
  EXPECT_GE(deep.Id, 1);
  EXPECT_LE(deep.Id, 65000);
  EXPECT_TRUE(deep.Enabled);
  // The submenu entry shows its image once the menu is finished.
  EXPECT_EQ(trayTree().items[0].children[0].uncheckedImage, "BACK");
}

TEST_F(Menus, ChosenItemRunsWithItselfAsEventContext) {
  std::vector<std::string> ran;
  tvx::EventInfo during;
  definePlayerMenu([&] {
    // A copy, because the event context is valid only while the action runs; the last check of the
    // test finds it empty again.
    during = tvx::registry().Event;
    const tvx::EventInfo& e = tvx::registry().Event;
    // Looks the item up through the context, which shows that form and control name already
    // resolve inside the action.
    ran.push_back(GETPROPERTY(e.EventFormName, e.EventControlName, "Name").text());
  });
  // Must come before the click, as the choice is taken while the menu is open.
  os.scriptMenuChoice(sim::MenuChoice::byCaption("Track 2 (3'07)"));
  ASSERT_TRUE(os.trayClick(sim::TrayMouse::Right));
  tvx::PROCESSMESSAGES();

  EXPECT_EQ(ran, std::vector<std::string>{"Item_2"});
  EXPECT_EQ(during.EventObjectKind, "C");
  EXPECT_EQ(during.EventFormName, "Form_1");
  EXPECT_EQ(during.EventControlName, "Item_2");
  EXPECT_EQ(during.EventObjectIndex, slotOf("Item_2"));
  EXPECT_EQ(tvx::registry().Event.EventObjectKind, "");
}

TEST_F(Menus, UnnamedItemRunsWithNoControlName) {
  // The start value tells an action that never ran from one that ran with an empty control name.
  std::string name = "unset";
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM(
      {.caption = "A&bout...", .action = [&] { name = tvx::registry().Event.EventControlName; }});
  tvx::ENDMENU();
  EXPECT_FALSE(tvx::ISCONTROLDEFINED("", "Form_1"));
  os.scriptMenuChoice(sim::MenuChoice::byCaption("A&bout..."));
  // Hands the mouse message straight to the notification handler instead of going through a
  // simulated click.
  tvx::trayNotification(window, 0, platform::WM_RBUTTONDOWN);
  tvx::PROCESSMESSAGES();
  EXPECT_EQ(name, "");
}

TEST_F(Menus, CheckMarksByNameAndTheirQuery) {
  definePlayerMenu();
  SETPROPERTY("Form_1", "Item_2", "Checked", true);
  SETPROPERTY("Form_1", "Shuffle", "Checked", true);
  // The item sits inside the submenu, yet its name alone was enough to reach it.
  EXPECT_TRUE(trayTree().items[4].children[1].checked);
  EXPECT_EQ(GETPROPERTY("Form_1", "Item_2", "Checked"), Value(true));
  EXPECT_EQ(GETPROPERTY("Form_1", "Item_1", "Checked"), Value(false));
  SETPROPERTY("Form_1", "Shuffle", "Checked", false);
  EXPECT_FALSE(trayTree().items[3].checked);
}

TEST_F(Menus, ItemOfAnOpenFirstLevelSubmenuIsReachedOnlyAfterItsEnd) {
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUPOPUP("Playlist");
  tvx::DEFINEMENUITEM({.caption = "Track", .name = "Item_1"});
  tvx::CHECKMENUITEM("Item_1", "Form_1");
  // Both queries answer false while the submenu is open, so a false from ISMENUITEMENABLED doesn't
  // mean here that the item is disabled. The item is therefore checked again after ENDMENUPOPUP.
  EXPECT_FALSE(tvx::ISMENUITEMCHECKED("Item_1", "Form_1"));
  EXPECT_FALSE(tvx::ISMENUITEMENABLED("Item_1", "Form_1"));
  tvx::ENDMENUPOPUP();
  tvx::CHECKMENUITEM("Item_1", "Form_1");
  EXPECT_TRUE(tvx::ISMENUITEMCHECKED("Item_1", "Form_1"));
  EXPECT_TRUE(tvx::ISMENUITEMENABLED("Item_1", "Form_1"));
}

TEST_F(Menus, StartStateFromTheDefinition) {
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "On", .name = "On", .image = "NEXT", .checked = true});
  tvx::DEFINEMENUITEM({.caption = "Off", .name = "Off", .disabled = true});
  // 1 and "yes" are not the logical value true, so neither the check mark nor the disabling takes
  // effect.
  tvx::DEFINEMENUITEM({.caption = "Plain", .name = "Plain", .checked = 1, .disabled = "yes"});
  tvx::ENDMENU();
  const sim::MenuView tree = trayTree();
  EXPECT_TRUE(tree.items[0].checked);
  EXPECT_EQ(tree.items[0].uncheckedImage, "NEXT");  // shown only while unchecked
  EXPECT_TRUE(tree.items[1].grayed);
  // The disabled state exists twice, grayed in the native menu and Enabled in the record. Both
  // must change together, here at definition and below through SETPROPERTY.
  EXPECT_FALSE(tvx::control(slotOf("Off")).Enabled);
  EXPECT_FALSE(tree.items[2].checked);  // only exactly true counts
  EXPECT_FALSE(tree.items[2].grayed);

  EXPECT_EQ(GETPROPERTY("Form_1", "Off", "Enabled"), Value(false));
  SETPROPERTY("Form_1", "Off", "Enabled", true);
  // Reads a new tree, since the one above still shows the state before the change.
  EXPECT_FALSE(trayTree().items[1].grayed);
  EXPECT_EQ(GETPROPERTY("Form_1", "Off", "Enabled"), Value(true));
  EXPECT_TRUE(tvx::control(slotOf("Off")).Enabled);
}

TEST_F(Menus, DashCaptionAddsNoNativeItemButARecord) {
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "-", .name = "Dash"});
  tvx::ENDMENU();
  // A dash is no second way to write DEFINESEPARATOR: nothing is added to the menu, while the name
  // is registered all the same.
  EXPECT_TRUE(trayTree().items.empty());
  EXPECT_TRUE(tvx::ISCONTROLDEFINED("Dash", "Form_1"));
}

TEST_F(Menus, LaterItemOfTheSameNameTakesTheName) {
  tvx::DEFINENOTIFYMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "First", .name = "Twin"});
  tvx::DEFINEMENUITEM({.caption = "Second", .name = "Twin"});
  tvx::ENDMENU();
  // The name now leads to the second item. The first keeps its place in the menu but can't be
  // reached by name any more.
  SETPROPERTY("Form_1", "Twin", "Checked", true);
  EXPECT_FALSE(trayTree().items[0].checked);
  EXPECT_TRUE(trayTree().items[1].checked);
}

TEST_F(Menus, OtherOwnersGetTheirMenus) {
  tvx::DEFINECONTEXTMENU("Form_1");
  tvx::DEFINEMENUITEM({.caption = "Copy"});
  tvx::ENDMENU();
  // Each kind of menu has its own handle in the form, so defining a context menu leaves the tray
  // menu unset.
  EXPECT_TRUE(tvx::form(1).ContextMenuHandle);
  EXPECT_FALSE(tvx::form(1).NotifyMenuHandle);

  tvx::DEFINEMAINMENU("Form_1");
  tvx::DEFINEMENUPOPUP("&File");
  tvx::DEFINEMENUITEM({.caption = "&Quit"});
  tvx::ENDMENUPOPUP();
  tvx::ENDMENU();
  // The menu bar is read from the window, to which ENDMENU must have attached it.
  const platform::Menu bar = os.window(window)->menuBar;
  ASSERT_TRUE(bar);
  EXPECT_EQ(os.menuTree(bar)->items.at(0).children.at(0).caption, "&Quit");

  // The context menu is shown where the click was.
  tvx::menuMessage(window, platform::WM_CONTEXTMENU, window.value, (20 << 16) | 10);
  // The position comes packed in lParam, y above and x below: (20 << 16) | 10 splits into x 10 and
  // y 20.
  ASSERT_EQ(os.trackings().size(), 1u);
  EXPECT_EQ(os.trackings()[0].menu, tvx::form(1).ContextMenuHandle);
  EXPECT_EQ(os.trackings()[0].x, 10);
  EXPECT_EQ(os.trackings()[0].y, 20);
}

TEST_F(Menus, ControlsShareTheirOwnContextMenu) {
  const int edit = defineControl("Edit_1", "TEXT");
  const int list = defineControl("List_1", "LIST");
  // One definition for several controls makes an entry for each, in the order of the list, so
  // entries[1] belongs to "List_1".
  tvx::DEFINECONTROLCONTEXTMENU(tvx::List{"Edit_1", "List_1"}, "Form_1");
  tvx::DEFINEMENUITEM({.caption = "Paste"});
  tvx::ENDMENU();
  const auto& entries = tvx::registry().Menus.ControlContextMenus;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].controlIndex, list);
  EXPECT_TRUE(entries[1].shown);

  const platform::Window target = tvx::control(list).Handle;
  // The wParam names the window that was clicked, and this selects the control's menu instead of
  // the form's.
  tvx::menuMessage(window, platform::WM_CONTEXTMENU, target.value, (7 << 16) | 5);
  ASSERT_EQ(os.trackings().size(), 1u);
  EXPECT_EQ(os.trackings()[0].menu, entries[1].menu);
  // As the menu is shared, the control it was opened for has to be remembered separately.
  EXPECT_EQ(tvx::registry().Menus.ContextMenuControl, list);

  // Switched off, the control falls back to the form's context menu, of which there is none.
  tvx::SHOWCONTROLCONTEXTMENU("Edit_1", "Form_1", false);
  tvx::menuMessage(window, platform::WM_CONTEXTMENU, tvx::control(edit).Handle.value, 0);
  // Still the one tracking from before, so the second click opened nothing.
  EXPECT_EQ(os.trackings().size(), 1u);
}

TEST_F(Menus, ImageLoadsFromTheResourcesThenFromAFile) {
  const std::string picture = pathIn("picture.bmp");
  { std::ofstream(picture) << "BM"; }
  tvx::DEFINENOTIFYMENU("Form_1");
  // Written in lower case on purpose: the resource is found as "MAIL".
  tvx::DEFINEMENUITEM({.caption = "Res", .image = "mail"});
  tvx::DEFINEMENUITEM({.caption = "File", .image = picture});
  // A picture found nowhere is no error. The item is made without one, and the bitmap count below
  // stays at two.
  tvx::DEFINEMENUITEM({.caption = "None", .image = pathIn("missing.bmp")});
  tvx::ENDMENU();
  const sim::MenuView tree = trayTree();
  EXPECT_EQ(tree.items[0].uncheckedImage, "MAIL");
  EXPECT_EQ(tree.items[1].uncheckedImage, picture);
  EXPECT_EQ(tree.items[2].uncheckedImage, "");
  EXPECT_EQ(os.objects(sim::kHost).bitmaps, 2);
}

TEST_F(Menus, PicturesGrowWithTheScreensDpiAsTheSmallIconsDo) {
  // small icon edge -> picture edge asked for (0: the picture's own 13 pixels)
  for (const auto& [smallIcon, edge] : {std::pair{16, 0}, {20, 16}, {24, 20}, {32, 26}}) {
    // Set before the definition, because pictures are loaded while the menu is being defined.
    os.smallIcon = smallIcon;
    // Drops the loads of the round before, so that imageLoads[0] belongs to this menu.
    os.imageLoads.clear();
    tvx::DEFINENOTIFYMENU("Form_1");
    tvx::DEFINEMENUITEM({.caption = "E&xit", .image = "EXIT"});
    tvx::ENDMENU();
    ASSERT_FALSE(os.imageLoads.empty());
    EXPECT_EQ(os.imageLoads[0].name, "EXIT");
    // The expected edges fit 13 * icon / 16, rounded: 20 gives 16.25 and so 16, 24 gives 19.5 and
    // so 20, 32 gives 26.
    EXPECT_EQ(os.imageLoads[0].width, edge) << smallIcon;
    EXPECT_EQ(os.imageLoads[0].height, edge) << smallIcon;
  }
}

// Definition calls that the framework refuses.
struct RefusedCase {
  const char* what;
  // A plain function pointer, so the lambdas can't capture anything and have to name the form
  // themselves.
  void (*calls)();
  // Looked for anywhere in the error text, not just at its start.
  const char* boxStart;
};

// Built on Menus so that "Form_1" exists before the calls run; otherwise a case could fail for
// want of the form.
class RefusedDefinition : public Menus, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDefinition, EndsTheProgramWithItsError) {
  const RefusedCase& c = GetParam();
  const std::string box = fatalText(c.calls);
  EXPECT_NE(box.find(c.boxStart), std::string::npos) << c.what << ": " << box;
}

const char* const kMenuType = "Menu type incorrect. Program terminated.";
const char* const kBound = "Bound error";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDefinition,
    ::testing::Values(
        RefusedCase{"submenu before any menu", [] { tvx::DEFINEMENUPOPUP("P"); }, kMenuType},
        RefusedCase{"submenu end before any menu", [] { tvx::ENDMENUPOPUP(); }, kMenuType},
        RefusedCase{"submenu in a controls' context menu",
                    [] {
                      // An empty list is enough, as the refusal concerns the kind of menu and not
                      // its controls.
                      tvx::DEFINECONTROLCONTEXTMENU(tvx::List{}, "Form_1");
                      tvx::DEFINEMENUPOPUP("P");
                    },
                    kMenuType},
        RefusedCase{"256 open submenus",
                    [] {
                      tvx::DEFINENOTIFYMENU("Form_1");
                      // Nested, not side by side, since none is ended. 255 levels are allowed, so
                      // the last round is the one refused.
                      for (int i = 0; i < 256; ++i) tvx::DEFINEMENUPOPUP("P");
                    },
                    kBound},
        RefusedCase{"256 open submenus of a menu bar",
                    [] {
                      tvx::DEFINEMAINMENU("Form_1");
                      for (int i = 0; i < 256; ++i) tvx::DEFINEMENUPOPUP("P");
                    },
                    kBound},
        RefusedCase{"menu bar item outside any submenu",
                    [] {
                      // The top level of a menu bar takes submenus only; an item or a separator
                      // needs an open one around it.
                      tvx::DEFINEMAINMENU("Form_1");
                      tvx::DEFINEMENUITEM({.caption = "Loose"});
                    },
                    kBound},
        RefusedCase{"menu bar separator outside any submenu",
                    [] {
                      tvx::DEFINEMAINMENU("Form_1");
                      tvx::DEFINESEPARATOR();
                    },
                    kBound},
        RefusedCase{"more submenus closed than opened, then one opened",
                    [] {
                      tvx::DEFINENOTIFYMENU("Form_1");
                      // Unlike the case without any menu, a definition is under way here, so the
                      // expected error is the one for nesting out of bounds.
                      tvx::ENDMENUPOPUP();
                      tvx::DEFINEMENUPOPUP("P");
                    },
                    kBound}));

TEST_F(Menus, TwoHundredFiftyFiveOpenSubmenusAreAllowed) {
  tvx::DEFINENOTIFYMENU("Form_1");
  // 254 levels plus "Last" make 255, the deepest nesting allowed, and the Id of "Last" confirms
  // the depth.
  for (int i = 0; i < 254; ++i) tvx::DEFINEMENUPOPUP("P");
  tvx::DEFINEMENUPOPUP("Last", "Last");
  EXPECT_EQ(tvx::control(slotOf("Last")).Id, 255);
  for (int i = 0; i < 255; ++i) tvx::ENDMENUPOPUP();
  tvx::ENDMENU();
  // As many ends as submenus bring the depth back to 0. The root holds a single entry because each
  // submenu was opened inside the one before.
  EXPECT_EQ(tvx::registry().Menus.PopupDepth, 0);
  ASSERT_EQ(trayTree().items.size(), 1u);
  EXPECT_EQ(trayTree().items[0].kind, Kind::Submenu);
}

}  // namespace
}  // namespace tray_test
