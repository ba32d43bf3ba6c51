/*
 * Checks the thin layer between the program and the platform's shell calls, and the random
 * numbers. The shell tests install a fake platform, set what it should answer, and then compare
 * the returned values and the calls it recorded. Process exit arrives as an exception carrying the
 * code. The random tests need no platform: they use a seeded generator or a scripted source of
 * draws, which is removed again after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "fake_platform.h"
#include "framework/services/shell.h"
#include "runtime/errors.h"
#include "runtime/random.h"

namespace {

using testing_services::InstalledFake;
using testing_services::ProcessExit;
using tvx::Value;

class ShellServices : public ::testing::Test {
 protected:
  InstalledFake installed;
  testing_services::FakePlatform& fake = installed.fake;
};

// One answer of the platform and what GETSHORTPATHNAME makes of it, with an out variable and
// without.
struct ShortCase {
  std::optional<std::string> shortForm;  // none: the platform call fails
  std::uint32_t count;
  std::string out;
  std::string fallback;  // _GETSHORTPATHNAME
};

class ShortPaths : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortPaths, CountOutAndFallback) {
  const auto& c = GetParam();
  InstalledFake installed;
  const std::string path = "C:\\Program Files\\Long Name.mp3";
  // A path with no entry in the fake makes the platform call fail.
  if (c.shortForm) installed.fake.shortPaths[path] = *c.shortForm;
  // A value that is never expected, so the failing cases prove that the variable is emptied and
  // not left alone.
  std::string out = "untouched";
  EXPECT_EQ(tvx::GETSHORTPATHNAME(path, &out), c.count);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(tvx::GETSHORTPATHNAME(path), c.fallback);
  // Without a variable only the count comes back.
  EXPECT_EQ(tvx::GETSHORTPATHNAME(path, nullptr), c.count);
}

// The buffer of 260 includes the ending NUL, so 259 characters are the most that fit. For 260
// characters the count is 261, the size needed with the NUL; the variable is then empty, and the
// form without a variable returns the long path.
INSTANTIATE_TEST_SUITE_P(
    Buffer260, ShortPaths,
    ::testing::Values(
        ShortCase{"C:\\PROGRA~1\\LONGNA~1.MP3", 24, "C:\\PROGRA~1\\LONGNA~1.MP3",
                  "C:\\PROGRA~1\\LONGNA~1.MP3"},
        ShortCase{std::nullopt, 0, "", "C:\\Program Files\\Long Name.mp3"},
        ShortCase{std::string(259, 'a'), 259, std::string(259, 'a'), std::string(259, 'a')},
        ShortCase{std::string(260, 'a'), 261, "", "C:\\Program Files\\Long Name.mp3"},
        ShortCase{std::string(300, 'a'), 301, "", "C:\\Program Files\\Long Name.mp3"}));

// The argument is accepted but has no influence: even 3 ends with code 0.
TEST_F(ShellServices, ExitProcessEndsWithCodeZeroWhateverItIsGiven) {
  for (const Value& argument : {Value(), Value(3), Value("x")}) {
    try {
      tvx::EXITPROCESS(argument);
      FAIL() << "returned";
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
  }
}

TEST_F(ShellServices, ExitProcessTakesTheStatusOfAReportedError) {
  runtime::setExitStatus(1);
  try {
    tvx::EXITPROCESS();
    FAIL() << "returned";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  // Put back so that the raised status does not reach later tests, which expect code 0.
  runtime::setExitStatus(0);
}

TEST_F(ShellServices, ExeFileNameIsTheWholePathEvenBeyond249Characters) {
  fake.exePath = "C:\\" + std::string(300, 'd') + "\\sonvel.exe";
  EXPECT_EQ(tvx::GETEXEFILENAME(), fake.exePath);
  EXPECT_EQ(tvx::GETINSTANCE(), 0x400000u);
}

TEST_F(ShellServices, ShellExecutePassesNoneForAbsentOrNonTextArguments) {
  // The 42 is the fake's answer, handed back to the caller unchanged.
  EXPECT_EQ(tvx::SHELLEXECUTE(0, "open", "rundll32.exe", "url.dll,FileProtocolHandler mailto:a@b",
                              Value(), 1),
            42);
  // The number 12 is no text, so the file is passed as none instead of being turned into "12". An
  // absent show value becomes 0.
  tvx::SHELLEXECUTE(Value(), Value(), 12, Value(), "C:\\", Value());
  // The text "3" is not read as a number, so show is 0 here as well, whereas the numeric owner 99
  // is kept.
  tvx::SHELLEXECUTE(99, 5, "x.txt", true, Value(), "3");
  ASSERT_EQ(fake.launches.size(), 3u);
  const auto& mail = fake.launches[0];
  EXPECT_EQ(mail.owner, 0u);
  EXPECT_EQ(mail.operation, "open");
  EXPECT_EQ(mail.file, "rundll32.exe");
  EXPECT_EQ(mail.parameters, "url.dll,FileProtocolHandler mailto:a@b");
  EXPECT_EQ(mail.folder, std::nullopt);
  EXPECT_EQ(mail.show, 1);
  const auto& hidden = fake.launches[1];
  EXPECT_EQ(hidden.operation, std::nullopt);
  EXPECT_EQ(hidden.file, std::nullopt);
  EXPECT_EQ(hidden.folder, "C:\\");
  EXPECT_EQ(hidden.show, 0);
  const auto& odd = fake.launches[2];
  EXPECT_EQ(odd.owner, 99u);
  EXPECT_EQ(odd.operation, std::nullopt);
  EXPECT_EQ(odd.parameters, std::nullopt);
  EXPECT_EQ(odd.show, 0);
}

TEST_F(ShellServices, AboutBoxHasNoOwnerAndTheTextsUnchanged) {
  // The '#' and the line break must reach the platform as they are, without splitting or trimming.
  tvx::SHELLABOUT("About Sonvel#", "Sonvel version 1.5.1\r\nline", platform::Icon(9));
  ASSERT_EQ(fake.abouts.size(), 1u);
  EXPECT_EQ(fake.abouts[0].owner, 0u);
  EXPECT_EQ(fake.abouts[0].app, "About Sonvel#");
  EXPECT_EQ(fake.abouts[0].other, "Sonvel version 1.5.1\r\nline");
  EXPECT_EQ(fake.abouts[0].icon, 9u);
}

TEST_F(ShellServices, FoldersAnswerThePlatform) {
  fake.specialFolders[5] = "C:\\Documents";
  fake.folders = {"D:\\Music"};
  EXPECT_EQ(tvx::C_GETSPECIALFOLDER(5), "C:\\Documents");
  EXPECT_EQ(tvx::C_GETSPECIALFOLDER(4242), "");
  EXPECT_TRUE(tvx::SETCURRENTFOLDER("D:\\Music"));
  EXPECT_FALSE(tvx::SETCURRENTFOLDER("Q:\\nowhere"));
  // Checked after the failed change, which must leave the earlier folder current.
  EXPECT_EQ(fake.current, "D:\\Music");
}

// No style is passed here, so the helpers ask the platform on each call; a style remembered from
// the first call would fail the second half.
TEST_F(ShellServices, PathRulesFollowThePlatform) {
  fake.style = platform::PathStyle::Posix;
  EXPECT_EQ(tvx::pathRules().separator(), '/');
  EXPECT_EQ(tvx::CFILEPATH("/home/Ann/a.mp3"), "/home/Ann");
  fake.style = platform::PathStyle::Windows;
  EXPECT_EQ(tvx::pathRules().separator(), '\\');
  EXPECT_EQ(tvx::CFILEPATH("c:\\music\\a.mp3"), "C:\\MUSIC");
}

class Random : public ::testing::Test {
 protected:
  // A fixed seed gives the same draws on every run.
  void SetUp() override { runtime::seedRandom(1234); }
  // The scripted source captures locals of its test by reference, so it must not stay installed
  // for the next one.
  void TearDown() override { runtime::setScriptedDraws(nullptr); }
};

TEST_F(Random, StaysWithinOneAndTheBound) {
  for (const Value& bound : {Value(1), Value(2), Value(7), Value(32768), Value(100000)}) {
    for (int i = 0; i < 2000; ++i) {
      auto n = tvx::RANDOM(bound);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, bound.whole());
      if (bound.whole() == 1) {
        ASSERT_EQ(n, 1);
      }
    }
  }
}

// A bound below 1 leaves no range to draw from, and the answer is 1 instead of an error.
TEST_F(Random, BoundsThatAreNoRangeGiveOne) {
  for (const Value& bound : {Value(0), Value(-5), Value(0.5)}) EXPECT_EQ(tvx::RANDOM(bound), 1);
}

TEST_F(Random, WithoutANumberRangesOverTheWholeDefaultBound) {
  std::set<std::int64_t> odd, even;
  std::int64_t high = 0;
  for (int i = 0; i < 4000; ++i) {
    // Alternates nil and text, which both stand for the default bound of 65535.
    auto n = tvx::RANDOM(i % 2 ? Value() : Value("text"));
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 65535);
    (n % 2 ? odd : even).insert(n);
    high = std::max(high, n);
  }
  // One generator draw alone would reach only every second value.
  EXPECT_FALSE(even.empty());
  EXPECT_FALSE(odd.empty());
  // With 4000 draws over the whole range, staying at or below 60000 is practically impossible
  // unless the upper part is never reached.
  EXPECT_GT(high, 60000);
}

TEST_F(Random, TakesScriptedDrawsKeptWithinTheBound) {
  std::vector<std::int64_t> bounds;
  std::vector<std::int64_t> draws{3, 9, 0, 5};
  // Replaces the generator and notes each bound it is asked for. The list needs one draw per
  // RANDOM call, because front() on an empty vector is not allowed.
  runtime::setScriptedDraws([&](std::int64_t bound) -> std::optional<std::int64_t> {
    bounds.push_back(bound);
    auto d = draws.front();
    draws.erase(draws.begin());
    return d;
  });
  // The draws 3, 9 and 0 with bound 4 become 3, 4 and 1: too large drops to the bound, too small
  // rises to 1. The last draw, 5 with bound 1, becomes 1, and the source is asked even though only
  // one result is possible.
  EXPECT_EQ(tvx::RANDOM(4), 3);
  EXPECT_EQ(tvx::RANDOM(4), 4);
  EXPECT_EQ(tvx::RANDOM(4), 1);
  EXPECT_EQ(tvx::RANDOM(1), 1);
  EXPECT_EQ(bounds, (std::vector<std::int64_t>{4, 4, 4, 1}));
}

}  // namespace
