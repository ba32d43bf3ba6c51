// The running system's name, edition, service pack and build, from the version
// record the platform reports (the NT and 9x rules of the version query).

#include "framework/services/shell.h"
#include "runtime/text.h"

namespace tvx {
namespace {

constexpr std::uint32_t kPlatformWin9x = 1;
constexpr std::uint32_t kPlatformNt = 2;
constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kServer = 3;
// The suite values are single bits, tested with & because a mask can hold several. The product
// types above are whole values compared with ==.
constexpr std::uint16_t kSuiteEnterprise = 0x0002;
constexpr std::uint16_t kSuiteDatacenter = 0x0080;
constexpr std::uint16_t kSuitePersonal = 0x0200;
constexpr std::uint16_t kSuiteBlade = 0x0400;
// Counts the terminating NUL, so a product type of up to 79 characters is accepted.
constexpr std::size_t kProductTypeBuffer = 80;
const char* const kUnknown = "Unknown Operating System";
const char* const kProductOptionsKey = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
const char* const kSp6aKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009";

// The result while it is being built; fields not set stay empty. The order matters to the brace
// initialisers in versionTexts.
struct Texts {
  std::string name, servicePack, build, edition;
};

bool sameText(std::string_view a, std::string_view b) {
  return runtime::equalIgnoringAsciiCase(a, b);
}

bool is(const platform::VersionInfo& v, std::uint32_t major, std::uint32_t minor) {
  return v.major == major && v.minor == minor;
}

// The names end in a blank so that an edition can follow directly. Versions 6.0 and 6.1 get no
// name here, because theirs depends on the product type and is set in ntByProductType.
std::string ntNameByVersion(const platform::VersionInfo& v) {
  if (is(v, 5, 2)) return "Windows Server 2003 family ";
  if (is(v, 5, 1)) return "Windows XP ";
  if (is(v, 5, 0)) return "Windows 2000 ";
  if (v.major <= 4) return "Windows NT ";
  return "";
}

// Adds what the extended record reveals: an edition for the older systems, a full name for 6.0 and
// 6.1. A product type other than workstation or server changes nothing.
void ntByProductType(const platform::VersionInfo& v, Texts& t) {
  auto suite = [&](std::uint16_t bit) { return (v.suiteMask & bit) != 0; };
  if (v.productType == kWorkstation) {
    if (is(v, 6, 1)) {
      t.name = "Windows 7 ";
    } else if (is(v, 6, 0)) {
      t.name = "Windows Vista ";
    } else if (v.major == 4) {
      t.edition = "Workstation 4.0 ";
    } else {
      // Version 5.1 with suite mask 0x0200 gives "Home Edition " after "Windows XP "; without that
      // bit it is "Professional ".
      t.edition = suite(kSuitePersonal) ? "Home Edition " : "Professional ";
    }
  } else if (v.productType == kServer) {
    if (is(v, 6, 1)) {
      t.name = "Windows Server 2008 R2 ";
    } else if (is(v, 6, 0)) {
      t.name = "Windows Server 2008 ";
    } else if (is(v, 5, 2)) {
      // The first matching bit wins, so the order ranks the editions: mask 0x0082 holds both the
      // Datacenter and Enterprise bits and yields "Datacenter Edition ".
      t.edition = suite(kSuiteDatacenter)   ? "Datacenter Edition "
                  : suite(kSuiteEnterprise) ? "Enterprise Edition "
                  : suite(kSuiteBlade)      ? "Web Edition "
                                            : "Standard Edition ";
    } else if (is(v, 5, 0)) {
      t.edition = suite(kSuiteDatacenter)   ? "Datacenter Server "
                  : suite(kSuiteEnterprise) ? "Advanced Server "
                                            : "Server ";
    } else {
      t.edition = suite(kSuiteEnterprise) ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
    }
  }
}

// Without the extended record the product type comes from the registry; false
// when it cannot be read.
bool ntByRegistry(const platform::VersionInfo& v, Texts& t) {
  auto type = platform::os().registryString(kProductOptionsKey, "ProductType");
  // The value and its terminating NUL must fit the read buffer.
  if (!type || type->size() + 1 > kProductTypeBuffer) return false;
  // On this path the name carries the version number, so "Windows NT " becomes "Windows NT 4.0".
  t.name += std::to_string(v.major) + "." + std::to_string(v.minor);
  if (sameText(*type, "WINNT")) {
    t.edition = "Workstation ";
  } else if (sameText(*type, "LANMANNT")) {
    t.edition = "Server ";
  } else if (sameText(*type, "SERVERNT")) {
    t.edition = "Advanced Server ";
  }
  // An unrecognised type still counts as read; the edition just stays empty.
  return true;
}

// Version 4 reports "Service Pack 6" for 6a as well, so a registry key decides. The key is queried
// only when the first two tests hold.
std::string ntServicePack(const platform::VersionInfo& v) {
  if (v.major == 4 && sameText(v.servicePack, "Service Pack 6") &&
      platform::os().registryKeyExists(kSp6aKey)) {
    return "Service Pack 6a";
  }
  return v.servicePack;
}

void win9x(const platform::VersionInfo& v, Texts& t) {
  // The letter that tells the releases apart is the second character, as in " B". A shorter text
  // gives NUL, which matches no letter.
  char second = v.servicePack.size() > 1 ? v.servicePack[1] : '\0';
  if (is(v, 4, 0)) {
    if (second == 'B' || second == 'C') {
      t.name = std::string("Windows 95 ") + second;
      t.servicePack = "OSR2";
    } else {
      t.name = "Windows 95";
      t.servicePack = "OSR1";
    }
  } else if (is(v, 4, 10)) {
    if (second == 'A') {
      t.name = "Windows 98 A";
      t.servicePack = "Second Edition";
    } else {
      t.name = "Windows 98";
      t.servicePack = "First Edition";
    }
  } else if (is(v, 4, 90)) {
    t.name = "Windows ME";
  }
}

// Picks the path by platform: 9x names come from win9x, while NT starts from the version number
// and adds the product type. The registry is read only if the extended query failed.
Texts versionTexts(const platform::VersionInfo& v) {
  Texts t;
  if (!v.extendedQueryOk && !v.basicQueryOk) return Texts{kUnknown, "", "", ""};
  // A platform of neither family leaves all four texts empty, unlike a failed query, which gives
  // the unknown name.
  if (v.platformId != kPlatformNt && v.platformId != kPlatformWin9x) return t;
  // 9x systems keep the version in the upper half of the build number. For instance, 0x040A08AE
  // becomes 0x08AE, which is 2222.
  t.build = std::to_string(v.build & 0xFFFF);
  if (v.platformId == kPlatformWin9x) {
    win9x(v, t);
    return t;
  }
  t.name = ntNameByVersion(v);
  if (v.extendedQueryOk) {
    ntByProductType(v, t);
  } else if (!ntByRegistry(v, t)) {
    return Texts{kUnknown, "", "", ""};
  }
  t.servicePack = ntServicePack(v);
  return t;
}

}  // namespace

runtime::List WINVERSION() {
  auto t = versionTexts(platform::os().versionInfo());
  return {t.name, t.servicePack, t.build, t.edition};
}

// Joins name and edition into one text, using WINVERSION's positions 0 and 3. The result has three
// entries, such as "Windows XP Professional ", the service pack and "Build 2600".
runtime::List WINDOWSVERSION() {
  auto texts = WINVERSION();
  return {texts[0].text() + texts[3].text(), texts[1], "Build " + texts[2].text()};
}

}  // namespace tvx
