/*
 * Checks the names that WINVERSION and WINDOWSVERSION give to a system, with a fake platform
 * standing in for the real one. A table row holds a version record, some registry content and the
 * four expected texts; the parameterised test copies the first two into the fake, calls WINVERSION
 * and compares the list. Three small builders make the records for the detailed NT answer, the
 * basic NT answer and the 9x family. The fake has to be filled before the call, because the
 * function under test takes its input from there. A last test covers how WINDOWSVERSION merges the
 * same parts.
 */
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "framework/services/shell.h"

namespace {

using testing_services::InstalledFake;

// One row of the table: what goes into the fake, then the four texts expected back. The rows are
// filled by position, so a field added or moved here shifts the meaning of the initialisers below.
struct VersionCase {
  const char* what;
  platform::VersionInfo info;
  // The first string of a pair selects the use of the second: "key" makes a registry key exist,
  // and any other word, such as the "type" of productType(), stores a ProductType value. With an
  // empty list the product type cannot be read.
  std::vector<std::pair<std::string, std::string>> registry;  // ProductType, or key to exist
  std::string name, servicePack, build, edition;
};

// Record with the first flag set, where product type and suite bits decide the wording. Version
// 6.1 gives "Windows 7 " for product type 1 and "Windows Server 2008 R2 " for 3. Suite bits can
// overlap, and the rows pin which one wins: 0x0082 holds 0x0080 and 0x0002 and gives Datacenter,
// while 0x0002 alone on 5.0 gives Advanced Server; 0x0402 gives Enterprise, though 0x0400 alone
// gives Web.
platform::VersionInfo nt(std::uint32_t major, std::uint32_t minor, std::uint8_t productType,
                         std::uint16_t suite = 0, std::string sp = "") {
  return {true, true, major, minor, 0x0A280A28, 2, std::move(sp), suite, productType};
}

// Record with the first flag clear, so suite and product type stay 0 and the edition has to come
// from the ProductType registry value. The rows expect the version number in the name here, as in
// "Windows NT 4.0", where the detailed record gives "Windows NT ".
platform::VersionInfo ntBasic(std::uint32_t major, std::uint32_t minor, std::string sp = "") {
  return {false, true, major, minor, 1381, 2, std::move(sp), 0, 0};
}

// Record for major version 4 where the minor number picks the name: 0 is 95, 10 is 98 and 90 is
// ME, while 3 gives an empty name. A letter in the service pack text is turned into a release: "
// B" on 95 gives "OSR2" and " A " on 98 gives "Second Edition".
platform::VersionInfo win9x(std::uint32_t minor, std::string sp) {
  // The build is the low word here as well: 0x04000457 holds 0x0457, which is 4 * 256 + 87 = 1111.
  // The high word 0x0400 must not reach the text.
  return {false, true, 4, minor, 0x04000457, 1, std::move(sp), 0, 0};
}

// Key whose presence turns service pack 6 into 6a. The rows expect this for version 4.0, where the
// lower-case text "service pack 6" matches too, and expect the key to change nothing on 5.0.
const std::pair<std::string, std::string> kSp6a{
    "key", "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009"};
// The rows pass "winnt" and "ServerNT" beside upper-case spellings, so the type has to be compared
// without regard to case.
std::pair<std::string, std::string> productType(std::string type) { return {"type", type}; }

class WinVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(WinVersion, NamesTheSystem) {
  const auto& c = GetParam();
  // Local to the body, so a row starts with its own fake and registry entries pushed for one row
  // do not carry over.
  InstalledFake installed;
  installed.fake.version = c.info;
  for (const auto& [kind, data] : c.registry) {
    if (kind == "key") {
      installed.fake.registryKeys.push_back(data);
    } else {
      // The fake holds a value under the key path, a bar and the value name in one string. A value
      // of 80 characters is expected to count as unreadable, which gives "Unknown Operating
      // System" and three empty texts.
      installed.fake
          .registryValues["SYSTEM\\CurrentControlSet\\Control\\ProductOptions|ProductType"] = data;
    }
  }
  runtime::List expected{c.name, c.servicePack, c.build, c.edition};
  // Parameterised cases are numbered by default, so the label tells which row failed.
  EXPECT_EQ(tvx::WINVERSION(), expected) << c.what;
}

// Build 0x0A280A28 has the low word 2600.
INSTANTIATE_TEST_SUITE_P(
    EveryBranch, WinVersion,
    ::testing::Values(
        VersionCase{"no query", {}, {}, "Unknown Operating System", "", "", ""},
        VersionCase{"XP Pro",
                    nt(5, 1, 1, 0, "Service Pack 2"),
                    {},
                    "Windows XP ",
                    "Service Pack 2",
                    "2600",
                    "Professional "},
        VersionCase{"XP Home", nt(5, 1, 1, 0x0200), {}, "Windows XP ", "", "2600", "Home Edition "},
        VersionCase{"2000 Pro", nt(5, 0, 1), {}, "Windows 2000 ", "", "2600", "Professional "},
        VersionCase{"Vista", nt(6, 0, 1, 0x0200), {}, "Windows Vista ", "", "2600", ""},
        VersionCase{
            "7", nt(6, 1, 1, 0, "Service Pack 1"), {}, "Windows 7 ", "Service Pack 1", "2600", ""},
        VersionCase{
            "NT 4 workstation", nt(4, 0, 1), {}, "Windows NT ", "", "2600", "Workstation 4.0 "},
        VersionCase{"after 7: no name", nt(6, 2, 1), {}, "", "", "2600", "Professional "},
        VersionCase{"2008 R2", nt(6, 1, 3), {}, "Windows Server 2008 R2 ", "", "2600", ""},
        VersionCase{"2008", nt(6, 0, 3), {}, "Windows Server 2008 ", "", "2600", ""},
        VersionCase{"2003 datacenter",
                    nt(5, 2, 3, 0x0082),
                    {},
                    "Windows Server 2003 family ",
                    "",
                    "2600",
                    "Datacenter Edition "},
        VersionCase{"2003 enterprise",
                    nt(5, 2, 3, 0x0402),
                    {},
                    "Windows Server 2003 family ",
                    "",
                    "2600",
                    "Enterprise Edition "},
        VersionCase{"2003 web",
                    nt(5, 2, 3, 0x0400),
                    {},
                    "Windows Server 2003 family ",
                    "",
                    "2600",
                    "Web Edition "},
        VersionCase{"2003 standard",
                    nt(5, 2, 3),
                    {},
                    "Windows Server 2003 family ",
                    "",
                    "2600",
                    "Standard Edition "},
        VersionCase{"2000 datacenter",
                    nt(5, 0, 3, 0x0082),
                    {},
                    "Windows 2000 ",
                    "",
                    "2600",
                    "Datacenter Server "},
        VersionCase{"2000 advanced",
                    nt(5, 0, 3, 0x0002),
                    {},
                    "Windows 2000 ",
                    "",
                    "2600",
                    "Advanced Server "},
        VersionCase{"2000 server", nt(5, 0, 3), {}, "Windows 2000 ", "", "2600", "Server "},
        VersionCase{"NT 4 enterprise",
                    nt(4, 0, 3, 0x0002),
                    {},
                    "Windows NT ",
                    "",
                    "2600",
                    "Server 4.0, Enterprise Edition "},
        VersionCase{"NT 4 server", nt(4, 0, 3), {}, "Windows NT ", "", "2600", "Server 4.0 "},
        VersionCase{"domain controller", nt(5, 1, 2, 0x0200), {}, "Windows XP ", "", "2600", ""},
        VersionCase{"basic WINNT",
                    ntBasic(4, 0),
                    {productType("winnt")},
                    "Windows NT 4.0",
                    "",
                    "1381",
                    "Workstation "},
        VersionCase{"basic LANMANNT",
                    ntBasic(4, 0),
                    {productType("LANMANNT")},
                    "Windows NT 4.0",
                    "",
                    "1381",
                    "Server "},
        VersionCase{"basic SERVERNT",
                    ntBasic(5, 0),
                    {productType("ServerNT")},
                    "Windows 2000 5.0",
                    "",
                    "1381",
                    "Advanced Server "},
        VersionCase{"basic other type",
                    ntBasic(4, 0),
                    {productType("OTHER")},
                    "Windows NT 4.0",
                    "",
                    "1381",
                    ""},
        VersionCase{"basic unreadable",
                    ntBasic(4, 0, "Service Pack 3"),
                    {},
                    "Unknown Operating System",
                    "",
                    "",
                    ""},
        VersionCase{"basic too long",
                    ntBasic(4, 0),
                    {productType(std::string(80, 'W'))},
                    "Unknown Operating System",
                    "",
                    "",
                    ""},
        VersionCase{"SP6a",
                    ntBasic(4, 0, "service pack 6"),
                    {productType("WINNT"), kSp6a},
                    "Windows NT 4.0",
                    "Service Pack 6a",
                    "1381",
                    "Workstation "},
        VersionCase{"SP6 only",
                    ntBasic(4, 0, "Service Pack 6"),
                    {productType("WINNT")},
                    "Windows NT 4.0",
                    "Service Pack 6",
                    "1381",
                    "Workstation "},
        VersionCase{"SP6 on 5.0",
                    nt(5, 0, 1, 0, "Service Pack 6"),
                    {kSp6a},
                    "Windows 2000 ",
                    "Service Pack 6",
                    "2600",
                    "Professional "},
        VersionCase{"95 B", win9x(0, " B"), {}, "Windows 95 B", "OSR2", "1111", ""},
        VersionCase{"95 C", win9x(0, " C"), {}, "Windows 95 C", "OSR2", "1111", ""},
        VersionCase{"95", win9x(0, ""), {}, "Windows 95", "OSR1", "1111", ""},
        VersionCase{"98 SE", win9x(10, " A "), {}, "Windows 98 A", "Second Edition", "1111", ""},
        VersionCase{"98", win9x(10, " "), {}, "Windows 98", "First Edition", "1111", ""},
        VersionCase{"ME", win9x(90, " "), {}, "Windows ME", "", "1111", ""},
        VersionCase{"9x other", win9x(3, " B"), {}, "", "", "1111", ""},
        VersionCase{"other platform", {true, true, 5, 1, 2600, 3, "x", 0, 1}, {}, "", "", "", ""}));

// The name "Windows XP " already ends in a space, so it joins with "Professional " without a
// separator, and the trailing space stays in the result. The build gets the word "Build" in front,
// which WINVERSION leaves out.
TEST(WindowsVersion, JoinsNameAndEditionAndNamesTheBuild) {
  InstalledFake installed;
  installed.fake.version = nt(5, 1, 1, 0, "Service Pack 3");
  runtime::List expected{"Windows XP Professional ", "Service Pack 3", "Build 2600"};
  EXPECT_EQ(tvx::WINDOWSVERSION(), expected);
}

}  // namespace
