// Start-up: the registry's defaults, the message tables, the keyboard rule and the
// single-instance test across simulated processes.
#include "core_fixture.h"
#include "platform/constants.h"

namespace coretest {
namespace {

using StartupTest = CoreTest;

TEST_F(StartupTest, RegistryStartsAtItsDefaults) {
  const auto& sys = tvx::registry();
  EXPECT_EQ(sys.InteractiveCloseMode, 1);
  EXPECT_TRUE(sys.ShowContextMenus);
  EXPECT_TRUE(sys.MultipleInstances);
  EXPECT_TRUE(sys.ErrorLogEnabled);
  EXPECT_FALSE(sys.MainActivated);
  EXPECT_FALSE(sys.ExeAlreadyRunning);
  EXPECT_EQ(sys.ErrorLogFile, (folder_ / "ErrorLog.htm").string());
  EXPECT_TRUE(sys.Forms.empty());
  EXPECT_TRUE(sys.Controls.empty());
  EXPECT_TRUE(sys.EventInfoStack.empty());
  EXPECT_EQ(sys.Event.EventType, "");
  EXPECT_TRUE(sys.IsWinXpOrLater);
}

TEST_F(StartupTest, MessageTablesHoldTheirTexts) {
  const auto& sys = tvx::registry();
  EXPECT_EQ(sys.WindowMessages,
            (std::vector<std::string>{"Are you sure ?", "Close Window", "Close not allowed",
                                      "Program Already Running", "Edit", "Ok", "Cancel", "Apply",
                                      "Pag."}));
  ASSERT_EQ(sys.FrameworkErrorTexts.size(), 11u);
  EXPECT_EQ(sys.FrameworkErrorTexts[1], " is not defined. Program terminated");
  EXPECT_EQ(sys.FrameworkErrorTexts[10], "Invalid Entry");
  const std::vector<std::pair<std::size_t, std::string>> others = {
      {4, "Append"},  {2, "Are you sure ?"}, {6, "\rDelete record\r"},
      {23, "Record"}, {17, "Close"},         {5, "EDIT, workarea name missing"},
      {12, "&Close"}, {32, "None"},          {42, "\r\nCan't find an active area.\r\n"}};
  ASSERT_EQ(sys.OtherMessageTables.size(), others.size());
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_EQ(sys.OtherMessageTables[i].size(), others[i].first) << i;
    EXPECT_EQ(sys.OtherMessageTables[i][0], others[i].second) << i;
  }
}

TEST_F(StartupTest, InsertIsSwitchedOnOnlyOnOlderSystems) {
  struct Case {
    std::uint32_t platformId, major, minor;
    bool insertBefore, insertAfter;
  };
  const Case cases[] = {
      {2, 5, 0, false, true},                           // NT before 5.1
      {1, 4, 10, false, true},                          // the 9x family
      {2, 5, 1, false, false},                          // XP and later: untouched
      {2, 10, 0, false, false}, {2, 5, 0, true, true},  // already on: left on
  };
  for (const auto& c : cases) {
    platform::VersionInfo v{true, true, c.major, c.minor, 1000, c.platformId, "", 0, 1};
    sim_.setVersionInfo(v);
    std::array<std::uint8_t, 256> keys{};
    keys[platform::VK_INSERT] = c.insertBefore ? 1 : 0;
    sim_.setKeyboardState(keys);
    tvx::INIT();
    EXPECT_EQ(tvx::registry().IsWinXpOrLater, c.major > 5 || (c.major == 5 && c.minor != 0));
    EXPECT_EQ((sim_.keyState(platform::VK_INSERT) & 1) != 0, c.insertAfter)
        << c.platformId << " " << c.major << "." << c.minor;
  }
}

TEST_F(StartupTest, SecondStartOfTheSameExecutableFindsItRunning) {
  // Not the host's own path: the host started the framework already.
  const std::string here = (folder_ / "player" / "sonvel").string();
  const std::string copy = (folder_ / "copy" / "sonvel").string();
  struct Start {
    std::string exe;
    bool expected;
  };
  const Start starts[] = {
      {here, false},  // the first keeps running and holds the name
      {here, true},   // same path
      {copy, false},  // a copy in another folder
      {(folder_ / "player" / "SONVEL").string(), false},  // another letter case is another name
      {(folder_ / "a_b" / "sonvel").string(), false},
      {(folder_ / "a" / "b" / "sonvel").string(), false},  // "/" and "_" are not one name
  };
  std::vector<bool> found;
  for (const auto& s : starts) {
    sim_.start({s.exe, {}, {}, {}}, [&found](const std::vector<std::string>&) {
      tvx::INIT();
      found.push_back(tvx::registry().ExeAlreadyRunning);
      tvx::DOMESSAGELOOP();  // stays alive, holding the name
    });
  }
  ASSERT_EQ(found.size(), std::size(starts));
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], starts[i].expected) << i;
  EXPECT_EQ(sim_.lockHolders(here).size(), 2u);
}

}  // namespace
}  // namespace coretest
