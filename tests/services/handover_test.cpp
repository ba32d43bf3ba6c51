// What a second start hands over: the bytes it sends and what the running copy
// reads back; file URLs as playlists and the desktop write them.
#include "framework/services/handover.h"

#include <gtest/gtest.h>

#include "framework/services/file_urls.h"

namespace {

using platform::PathStyle;
using namespace std::string_literals;

TEST(HandedFiles, WhatIsSentReadsBackAsItWas) {
  // The second list mixes paths a text format could spoil: a space, backslashes, UTF-8, a control
  // byte, the lone byte 0xFF and a name that looks like an option. Each has to come back byte for
  // byte.
  for (const tvx::HandedFiles& handed :
       {tvx::HandedFiles{false, {"/music/a.mp3"}},
        tvx::HandedFiles{true, {"C:\\Music\\b c.wma", "/x/\xC3\xA9\x01\xFF.mp3", "-e"}}}) {
    EXPECT_EQ(tvx::decodeHandedFiles(tvx::encodeHandedFiles(handed)), handed);
  }
  // The s suffix keeps the NULs inside the literal; as a plain C string the expected text would
  // end at the first one, right after "enqueue".
  EXPECT_EQ(tvx::encodeHandedFiles({true, {"/a", "/b"}}), "sonvel-files 1 enqueue\0/a\0/b\0"s);
}

TEST(HandedFiles, MalformedOrOversizedDataIsNotRead) {
  std::string tooMany = "sonvel-files 1 replace\0"s;
  // The <= adds one name more than the limit, so the count alone makes this payload unacceptable.
  for (std::size_t i = 0; i <= tvx::kMaxHandedFiles; ++i) tooMany += "/a\0"s;
  std::string tooLarge = "sonvel-files 1 replace\0/"s;
  // With its leading slash this single name is one byte longer than kMaxHandedBytes, even before
  // the header is counted.
  tooLarge += std::string(tvx::kMaxHandedBytes, 'a') + '\0';
  const std::string cases[] = {
      ""s,
      "sonvel-files 1 replace"s,          // no NUL after the header
      "sonvel-files 1 replace\0"s,        // no name
      "sonvel-files 1 replace\0/a"s,      // the last name not ended
      "sonvel-files 1 replace\0/a\0\0"s,  // an empty name
      "sonvel-files 2 replace\0/a\0"s,    // another version
      "SONVEL-FILES 1 REPLACE\0/a\0"s,    // another header
      "/a\0/b\0"s,                        // no header at all
      tooMany,
      tooLarge,
  };
  for (const std::string& payload : cases) {
    // Only the first 40 bytes are printed, since the two oversized payloads would flood the
    // failure message.
    EXPECT_FALSE(tvx::decodeHandedFiles(payload).has_value()) << payload.substr(0, 40);
  }
  // Exactly the limit is accepted, which ties the refusal of tooMany to its one extra name.
  std::string justEnough = "sonvel-files 1 replace\0"s;
  for (std::size_t i = 0; i < tvx::kMaxHandedFiles; ++i) justEnough += "/a\0"s;
  EXPECT_EQ(tvx::decodeHandedFiles(justEnough).value().files.size(), tvx::kMaxHandedFiles);
}

TEST(FileUrls, AddressesAreToldFromPathsAndFileUrlsDecoded) {
  struct Case {
    const char* text;
    PathStyle style;
    bool address;
    // Empty both for text that is no address and for an address that yields no local path, such as
    // http or a broken escape; the address field tells the two apart.
    std::optional<std::string> path;
  } cases[] = {
      {"file:///music/a%20b.mp3", PathStyle::Posix, true, "/music/a b.mp3"},
      {"FILE://localhost/music/%C3%A9.mp3", PathStyle::Posix, true, "/music/\xC3\xA9.mp3"},
      {"file:/music/a.mp3", PathStyle::Posix, true, "/music/a.mp3"},
      {"file:///music/a.mp3?x=1#part", PathStyle::Posix, true, "/music/a.mp3"},
      {"file://server/music/a.mp3", PathStyle::Posix, true, std::nullopt},  // another machine
      {"file:///music/a%2", PathStyle::Posix, true, std::nullopt},          // a cut escape
      {"file:///music/a%zz.mp3", PathStyle::Posix, true, std::nullopt},
      {"file:///music/a%00.mp3", PathStyle::Posix, true, std::nullopt},
      {"file:music/a.mp3", PathStyle::Posix, true, std::nullopt},  // not a path from the root
      {"file:///C:/Music/a%20b.mp3", PathStyle::Windows, true, "C:/Music/a b.mp3"},
      {"file:///c|/Music/a.mp3", PathStyle::Windows, true, "c:/Music/a.mp3"},
      {"file://server/share/a.mp3", PathStyle::Windows, true, "//server/share/a.mp3"},
      {"http://example.org/a.mp3", PathStyle::Posix, true, std::nullopt},
      {"mms+tcp://example.org/a", PathStyle::Windows, true, std::nullopt},
      {"C:\\Music\\a.mp3", PathStyle::Windows, false, std::nullopt},
      {"C://Music/a.mp3", PathStyle::Windows, false, std::nullopt},
      {"music/a.mp3", PathStyle::Posix, false, std::nullopt},
      {"a:b://c", PathStyle::Posix, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tvx::isAddress(c.text), c.address) << c.text;
    EXPECT_EQ(tvx::pathOfFileUrl(c.text, c.style), c.path) << c.text;
  }
}

}  // namespace
