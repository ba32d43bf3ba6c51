// Menus: ids and states, the check-mark and image rule, choosing, and a menu
// destroyed while it is on screen.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/desktop/menus.h"
#include "tests/desktop/desktop_fixture.h"

namespace desktop_test {
namespace {

using platform::Bitmap;
using platform::Menu;

class MenuTest : public ::testing::Test {
 protected:
  desktop::MenuTable menus{[](Bitmap b) -> std::optional<desktop::MenuPicture> {
    if (!b) return std::nullopt;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return desktop::MenuPicture{QIcon(QPixmap::fromImage(image)),
                                QStringLiteral("theme-name-%1").arg(b.value), QByteArray("png")};
  }};
  QAction* action(Menu m, int index) { return menus.shown(m)->actions().at(index); }
};

TEST_F(MenuTest, StatesByCommandReachIntoSubmenus) {
  Menu root = menus.create(true), sub = menus.create(true);
  menus.append(sub, platform::MF_STRING, 7, std::string("Inner"));
  menus.append(root, platform::MF_STRING, 5, std::string("Outer"));
  menus.append(root, platform::MF_POPUP, sub.value, std::string("Sub"));
  menus.append(root, platform::MF_SEPARATOR, 0, std::nullopt);
  struct Case {
    std::uint32_t id;
    std::int32_t before, after;  // check results: the previous state
  } cases[] = {{5, 0, platform::MF_CHECKED}, {7, 0, platform::MF_CHECKED}, {99, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(menus.check(root, c.id, platform::MF_CHECKED), c.before);
    EXPECT_EQ(menus.check(root, c.id, platform::MF_UNCHECKED), c.after);
  }
  EXPECT_EQ(menus.enable(root, 7, platform::MF_GRAYED), platform::MF_ENABLED);
  EXPECT_EQ(menus.state(root, 7, 0), static_cast<std::int32_t>(platform::MF_GRAYED));
  EXPECT_EQ(menus.state(root, static_cast<std::uint32_t>(sub.value), 0) & 0xFF,
            static_cast<std::int32_t>(platform::MF_POPUP));
  EXPECT_EQ(menus.newestRootPopup(), root);  // the submenu is inside it
}

// The system's rule: an image shows while unchecked; checked, the item shows its
// checked image (none here), and never a radio dot.
TEST_F(MenuTest, ImagesAndCheckMarks) {
  Menu m = menus.create(true);
  menus.append(m, platform::MF_STRING, 1, std::string("Plain"));
  menus.append(m, platform::MF_STRING, 2, std::string("Pictured"));
  menus.setBitmaps(m, 2, platform::MF_BYCOMMAND, Bitmap{1}, Bitmap{});
  struct Case {
    int index;
    bool checked;
    bool checkMark, icon;
  } cases[] = {{0, false, false, false},
               {0, true, true, false},
               {1, false, false, true},
               {1, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 10 + c.checked);
    menus.check(m, static_cast<std::uint32_t>(c.index + 1),
                c.checked ? platform::MF_CHECKED : platform::MF_UNCHECKED);
    QAction* a = action(m, c.index);
    EXPECT_EQ(a->isCheckable() && a->isChecked(), c.checkMark);
    EXPECT_EQ(!a->icon().isNull(), c.icon);
    EXPECT_EQ(a->actionGroup(), nullptr);
  }
}

// What a StatusNotifierItem host gets: check items always (so that they keep
// their place unchecked), pictures by name and our own bytes, a blank picture
// where its menu has others, and the root's ids whatever the submenu holds.
TEST_F(MenuTest, TheExportedMenuShowsEveryItemAsItsKind) {
  auto build = [&](int entries) {
    Menu root = menus.create(true), list = menus.create(true);
    menus.append(root, platform::MF_STRING, 1, std::string("E&xit"));
    menus.setBitmaps(root, 1, platform::MF_BYCOMMAND, Bitmap{7}, Bitmap{});
    menus.append(root, platform::MF_SEPARATOR, 0, std::nullopt);
    menus.append(root, platform::MF_STRING, 2, std::string("&Shuffle"));
    for (int i = 0; i < entries; ++i)
      menus.append(list, platform::MF_STRING, static_cast<std::uintptr_t>(10 + i),
                   "Track_" + std::to_string(i) + " && more");
    menus.check(list, 10, platform::MF_CHECKED);
    menus.append(root, platform::MF_POPUP, list.value, std::string("Playlist"));
    return root;
  };
  build(2);
  auto small = menus.exportedMenu();
  using Kind = desktop::ExportedMenuEntry::Kind;
  struct Row {
    int id;
    Kind kind;
    const char* label;
    bool toggle, checked;
    const char* iconName;
    const char* png;  // "blank" for the place holder
  } rows[] = {
      {1, Kind::Command, "E_xit", false, false, "theme-name-7", "png"},
      {2, Kind::Separator, "", false, false, "", ""},
      {3, Kind::Command, "_Shuffle", true, false, "", "blank"},
      {4, Kind::Submenu, "Playlist", false, false, "", "blank"},
      {5, Kind::Command, "Track__0 & more", true, true, "", ""},
      {6, Kind::Command, "Track__1 & more", true, false, "", ""},
  };
  ASSERT_EQ(small->entries.size(), 7u);
  auto children = [](const desktop::ExportedMenuEntry& e) {
    return std::pair{e.firstChild, e.childCount};
  };
  EXPECT_EQ(children(small->entries[0]), std::pair(1, 4));
  EXPECT_EQ(children(small->entries[4]), std::pair(5, 2));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const desktop::ExportedMenuEntry& e = small->entries[static_cast<std::size_t>(r.id)];
    EXPECT_EQ(e.kind, r.kind);
    EXPECT_EQ(e.label, r.label);
    EXPECT_EQ(e.toggle, r.toggle);
    EXPECT_EQ(e.checked, r.checked);
    const desktop::ExportedIcon none;
    const desktop::ExportedIcon& icon = e.icon ? *e.icon : none;
    EXPECT_EQ(icon.name.toStdString(), r.iconName);
    if (std::string(r.png) == "blank") {
      EXPECT_TRUE(icon.png.startsWith("\x89PNG"));
    } else {
      EXPECT_EQ(icon.png.toStdString(), r.png);
    }
    const QVariantMap p = desktop::dbusMenuProperties(e);
    EXPECT_EQ(p.value("toggle-type").toString(), r.toggle ? "checkmark" : "");
    if (r.toggle) {
      EXPECT_EQ(p.value("toggle-state").toInt(), r.checked ? 1 : 0);
    }
  }
  build(50);  // a longer list, newer: the root's items keep their ids
  auto large = menus.exportedMenu();
  ASSERT_EQ(large->entries.size(), 55u);
  for (int id = 1; id <= 4; ++id)
    EXPECT_EQ(large->entries[static_cast<std::size_t>(id)].label,
              small->entries[static_cast<std::size_t>(id)].label);
}

// After a picture, check marks and enabled states that change are told by the
// items' ids in it; anything that changes the picture's layout asks for a new one.
TEST_F(MenuTest, ExportedChangesInPlaceOrANewPicture) {
  Menu root = menus.create(true), list = menus.create(true);
  menus.append(root, platform::MF_STRING, 1, std::string("Exit"));
  menus.setBitmaps(root, 1, platform::MF_BYCOMMAND, Bitmap{7}, Bitmap{});
  menus.append(root, platform::MF_STRING, 2, std::string("Shuffle"));
  menus.append(list, platform::MF_STRING, 10, std::string("One"));
  menus.append(list, platform::MF_STRING, 11, std::string("Two"));
  menus.append(root, platform::MF_POPUP, list.value, std::string("Playlist"));
  menus.check(root, 10, platform::MF_CHECKED);
  using State = desktop::ExportedItemState;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::optional<std::vector<State>> told;
  } cases[] = {
      {"moved check mark",
       [&] {
         menus.check(root, 10, platform::MF_UNCHECKED);
         menus.check(root, 11, platform::MF_CHECKED);
       },
       std::vector<State>{{4, true, false}, {5, true, true}}},
      {"greyed", [&] { menus.enable(root, 2, platform::MF_GRAYED); },
       std::vector<State>{{2, false, false}}},
      {"same state", [&] { menus.check(root, 11, platform::MF_CHECKED); }, std::vector<State>{}},
      {"pictured item checked", [&] { menus.check(root, 1, platform::MF_CHECKED); }, std::nullopt},
      {"entry added", [&] { menus.append(list, platform::MF_STRING, 12, std::string("Three")); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menus.exportedMenu();
    c.change();
    auto told = menus.exportedChanges();
    ASSERT_EQ(told.has_value(), c.told.has_value());
    if (!told) continue;
    ASSERT_EQ(told->size(), c.told->size());
    for (std::size_t i = 0; i < told->size(); ++i) {
      EXPECT_EQ((*told)[i].id, (*c.told)[i].id);
      EXPECT_EQ((*told)[i].enabled, (*c.told)[i].enabled);
      EXPECT_EQ((*told)[i].checked, (*c.told)[i].checked);
    }
  }
}

// A big submenu is filled once it is about to show (or the program is idle),
// with every entry and its check mark.
TEST_F(MenuTest, ABigSubmenuShowsEveryEntryOnceItIsAboutToShow) {
  Menu root = menus.create(true), sub = menus.create(true);
  for (std::uint32_t id = 1; id <= 500; ++id)
    menus.append(sub, platform::MF_STRING, id, "Track " + std::to_string(id));
  menus.append(root, platform::MF_POPUP, sub.value, std::string("Playlist"));
  menus.check(root, 321, platform::MF_CHECKED);
  QMenu* playlist = menus.shown(root)->actions().at(0)->menu();
  ASSERT_NE(playlist, nullptr);
  emit playlist->aboutToShow();
  ASSERT_EQ(playlist->actions().size(), 500);
  EXPECT_EQ(playlist->actions().at(320)->text(), QString("Track 321"));
  EXPECT_TRUE(playlist->actions().at(320)->isChecked());
  EXPECT_FALSE(playlist->actions().at(319)->isChecked());
}

class MenuTrackTest : public DesktopFixture {};

// The program rebuilds its menu at a change of track: a menu on screen gives
// way to the new one, and a choice there is the new menu's.
TEST_F(MenuTrackTest, AMenuReplacedWhileShownGivesWayToTheNewOne) {
  Menu m = os.createPopupMenu();
  os.appendMenu(m, platform::MF_STRING, 1, std::string("Old"));
  int shown = 0;
  QTimer look;  // picks the new menu's item once it is on screen
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu || !menu->isVisible() || menu->actions().at(0)->text() != QStringLiteral("New"))
        continue;
      ++shown;
      look.stop();
      menu->setActiveAction(menu->actions().at(0));
      QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
    }
  });
  onMessage = [&](const platform::Message& msg) {
    if (msg.message != platform::WM_USER) return;
    EXPECT_TRUE(os.destroyMenu(m));
    Menu replacement = os.createPopupMenu();
    os.appendMenu(replacement, platform::MF_STRING, 2, std::string("New"));
    look.start(5);
  };
  QTimer::singleShot(20000, [&] { os.endMenu(); });  // a guard against a hang
  os.postMessage(window, platform::WM_USER, 0, 0);
  ASSERT_TRUE(os.trackPopupMenu(m, 0, 5, 5, window));
  EXPECT_EQ(shown, 1);
  platform::Message msg;
  ASSERT_TRUE(os.peekMessage(msg, true));
  EXPECT_EQ(msg.message, platform::WM_COMMAND);
  EXPECT_EQ(msg.wParam, 2u);
}

TEST_F(MenuTrackTest, TheChosenItemArrivesAsAPostedCommand) {
  Menu m = os.createPopupMenu();
  os.appendMenu(m, platform::MF_STRING, 41, std::string("First"));
  os.appendMenu(m, platform::MF_STRING, 42, std::string("Second"));
  // While the menu is open, a posted message picks the second item by keyboard.
  onMessage = [&](const platform::Message& msg) {
    if (msg.message != platform::WM_USER) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu || !menu->isVisible()) continue;
      menu->setActiveAction(menu->actions().at(1));
      QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
    }
  };
  os.postMessage(window, platform::WM_USER, 0, 0);
  ASSERT_TRUE(os.trackPopupMenu(m, 0, 5, 5, window));
  EXPECT_TRUE(seenOf(platform::WM_COMMAND).empty());  // nothing is sent during the call
  platform::Message msg;
  ASSERT_TRUE(os.peekMessage(msg, true));
  EXPECT_EQ(msg.message, platform::WM_COMMAND);
  EXPECT_EQ(msg.wParam, 42u);
}

TEST_F(MenuTrackTest, ASecondTrackWhileAMenuIsShownFails) {
  Menu m = os.createPopupMenu();
  os.appendMenu(m, platform::MF_STRING, 1, std::string("Only"));
  bool second = true;
  onMessage = [&](const platform::Message& msg) {
    if (msg.message != platform::WM_USER) return;
    second = os.trackPopupMenu(m, 0, 5, 5, window);
    os.endMenu();
  };
  os.postMessage(window, platform::WM_USER, 0, 0);
  EXPECT_TRUE(os.trackPopupMenu(m, 0, 5, 5, window));
  EXPECT_FALSE(second);
}

TEST_F(MenuTrackTest, AMenuDestroyedWhileShownStaysUntilTheTrackReturns) {
  Menu m = os.createPopupMenu();
  os.appendMenu(m, platform::MF_STRING, 1, std::string("Only"));
  onMessage = [&](const platform::Message& msg) {
    if (msg.message != platform::WM_USER) return;
    EXPECT_TRUE(os.destroyMenu(m));
    Menu replacement = os.createPopupMenu();
    os.appendMenu(replacement, platform::MF_STRING, 2, std::string("New"));
    os.endMenu();
  };
  os.postMessage(window, platform::WM_USER, 0, 0);
  EXPECT_TRUE(os.trackPopupMenu(m, 0, 5, 5, window));
  EXPECT_EQ(os.checkMenuItem(m, 1, platform::MF_CHECKED), -1);  // the handle is gone
  EXPECT_FALSE(os.destroyMenu(m));
}

}  // namespace
}  // namespace desktop_test
