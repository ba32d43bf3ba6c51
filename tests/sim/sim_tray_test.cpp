// The notification icon, its mouse gestures, and image handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/constants.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/scratch_folder.h"

namespace {

using platform::Icon;
using platform::ImageType;
using platform::TrayAction;
using platform::Window;

platform::LResult plainProc(Window w, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  return platform::os().defWindowProc(w, msg, wp, lp);
}

// One window with default handling is enough here, as the tests read the callback messages from
// the queue instead of having them dispatched.
class Tray : public ::testing::Test {
 protected:
  Tray() {
    platform::install(&sim);
    sim.registerClass({"Form", 0, plainProc, {}, {}});
    form = sim.createWindow({0, "Form", "", 0, 0, 0, 0, 0, {}});
  }
  // Loads with LR_SHARED, so the handle belongs to the system and does not show up in the object
  // counts.
  Icon trayIcon(const std::string& name) {
    return Icon{
        sim.loadImage(sim.moduleHandle(), name, ImageType::Icon, 16, 16, platform::LR_SHARED)};
  }
  // Sets all three flags each time. An empty Icon therefore means "show no picture" and not "leave
  // the picture alone", which the Modify test depends on.
  platform::TrayIconData data(Icon icon, std::string tip, std::uint32_t id = 0) {
    return {form,
            id,
            platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP,
            platform::WM_TRAYNOTIFY,
            icon,
            std::move(tip)};
  }

  sim::SimPlatform sim;
  Window form;
};

TEST_F(Tray, AddModifyDeleteKeepTheShownPictureAndTip) {
  const Icon stop = trayIcon("STOP");
  EXPECT_TRUE(sim.shellNotifyIcon(TrayAction::Add, data(stop, "Stop (nothing to play)")));
  sim.destroyIcon(stop);  // the shell keeps its own copy
  // The same window and id are already registered, so a second Add is refused and the picture and
  // tip stay as they were.
  EXPECT_FALSE(sim.shellNotifyIcon(TrayAction::Add, data(stop, "again")));
  auto shown = sim.trayIcon(form);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->iconName, "STOP");
  EXPECT_EQ(shown->tip, "Stop (nothing to play)");
  EXPECT_EQ(shown->callbackMessage, platform::WM_TRAYNOTIFY);

  EXPECT_TRUE(sim.shellNotifyIcon(TrayAction::Modify, data(trayIcon("main"), "Two (0'07)")));
  shown = sim.trayIcon(form);
  EXPECT_EQ(shown->iconName, "MAIN") << "resource names ignore case";
  EXPECT_EQ(shown->tip, "Two (0'07)");
  EXPECT_TRUE(sim.shellNotifyIcon(TrayAction::Modify, data(Icon{}, "no picture")));
  EXPECT_EQ(sim.trayIcon(form)->iconName, "");

  // An icon is identified by window and id together; the window has icon 0, but that does not help
  // a request for icon 1.
  EXPECT_FALSE(sim.shellNotifyIcon(TrayAction::Modify, data(Icon{}, "", 1))) << "no icon 1";
  EXPECT_TRUE(sim.shellNotifyIcon(TrayAction::Delete, data(Icon{}, "")));
  EXPECT_FALSE(sim.shellNotifyIcon(TrayAction::Delete, data(Icon{}, "")));
  EXPECT_TRUE(sim.trayIcons().empty());
  // The handle belongs to no window, so there is nobody to send the callback message to.
  EXPECT_FALSE(sim.shellNotifyIcon(TrayAction::Add, {Window{0x5}, 0, 0, 0, {}, ""}));
}

struct GestureCase {
  sim::TrayMouse gesture;
  std::vector<std::uint32_t> mouse;
};

TEST_F(Tray, GesturesPostTheCallbackMessage) {
  sim.shellNotifyIcon(TrayAction::Add, data(Icon{}, ""));
  // In a double click the second press arrives as WM_LBUTTONDBLCLK in place of another
  // WM_LBUTTONDOWN, so a program that acts on the press sees one press and one double click.
  const GestureCase cases[] = {
      {sim::TrayMouse::Left, {platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP}},
      {sim::TrayMouse::Right, {platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP}},
      {sim::TrayMouse::Double,
       {platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP, platform::WM_LBUTTONDBLCLK,
        platform::WM_LBUTTONUP}},
      {sim::TrayMouse::Middle, {platform::WM_MBUTTONDOWN, platform::WM_MBUTTONUP}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sim.trayClick(c.gesture));
    std::vector<std::uint32_t> got;
    platform::Message m;
    // Also empties the queue, so that the next gesture starts with nothing left over.
    while (sim.peekMessage(m, true)) {
      EXPECT_EQ(m.window, form);
      EXPECT_EQ(m.message, platform::WM_TRAYNOTIFY);
      EXPECT_EQ(m.wParam, 0u);
      // The mouse message travels in lParam, while wParam holds the icon's id, here 0.
      got.push_back(static_cast<std::uint32_t>(m.lParam));
    }
    EXPECT_EQ(got, c.mouse);
  }
  EXPECT_FALSE(sim.trayClick(form, 3, sim::TrayMouse::Left));
}

TEST_F(Tray, ImagesLoadByResourceNameOrFile) {
  const testing_support::ScratchFolder scratch("sim-tray-test");
  const auto path = scratch.path() / "tray.ico";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded. Its text is no real picture, and the load still has to succeed.
  std::ofstream(path) << "icon";
  const auto mod = sim.moduleHandle();
  struct Case {
    std::uintptr_t module;
    std::string name;
    ImageType type;
    std::uint32_t flags;
    std::string loaded;  // "" = nothing
  };
  // Icons and bitmaps are separate sets of names, so "NEXT" exists as a bitmap but not as an icon.
  // A path works only together with LR_LOADFROMFILE, and a resource name needs the module.
  const Case cases[] = {
      {mod, "PAUSE", ImageType::Icon, 0, "PAUSE"},
      {mod, "NEXT", ImageType::Bitmap, 0, "NEXT"},
      {mod, "NEXT", ImageType::Icon, 0, ""},
      {mod, "MAIN", ImageType::Bitmap, 0, ""},
      {mod, "NOPE", ImageType::Icon, 0, ""},
      {0, "MAIN", ImageType::Icon, 0, ""},
      {0, path.string(), ImageType::Icon, platform::LR_LOADFROMFILE, path.string()},
      {0, "/no/such.ico", ImageType::Icon, platform::LR_LOADFROMFILE, ""},
      {mod, path.string(), ImageType::Icon, 0, ""},
  };
  for (const auto& c : cases) {
    const auto handle = sim.loadImage(c.module, c.name, c.type, 0, 0, c.flags);
    // A failed load gives handle 0, and asking for the name of that handle must give an empty
    // string.
    EXPECT_EQ(handle != 0, !c.loaded.empty()) << c.name;
    EXPECT_EQ(sim.imageName(handle), c.loaded) << c.name;
  }
}

TEST_F(Tray, LeakedHandlesShowInTheCounts) {
  const auto mod = sim.moduleHandle();
  const Icon shared = trayIcon("STOP");
  EXPECT_EQ(trayIcon("STOP"), shared) << "a shared load hands back the same icon";
  // Reports success but leaves the shared icon in place, as other users may hold the same handle.
  EXPECT_TRUE(sim.destroyIcon(shared));
  EXPECT_EQ(sim.imageName(shared.value), "STOP") << "the system owns a shared icon";
  const Icon own{sim.loadImage(mod, "MAIN", ImageType::Icon, 0, 0, platform::LR_DEFAULTSIZE)};
  const auto bitmap = sim.loadImage(mod, "OPEN", ImageType::Bitmap, 0, 0, 0);
  // One icon, although two are loaded: the shared one is not counted because nobody has to free
  // it.
  EXPECT_EQ(sim.objects(sim::kHost).icons, 1);
  EXPECT_EQ(sim.objects(sim::kHost).bitmaps, 1);
  EXPECT_FALSE(sim.deleteObject(own.value)) << "icons are destroyed, not deleted";
  EXPECT_TRUE(sim.destroyIcon(own));
  EXPECT_FALSE(sim.destroyIcon(own));
  // The value is a live handle, but of a bitmap, so destroyIcon refuses it and deleteObject can
  // still free it on the next line.
  EXPECT_FALSE(sim.destroyIcon(Icon{bitmap}));
  EXPECT_TRUE(sim.deleteObject(bitmap));
  EXPECT_EQ(sim.objects(sim::kHost).icons, 0);
  EXPECT_EQ(sim.objects(sim::kHost).bitmaps, 0);
}

}  // namespace
