// The tags of each container as TagLib reads them for the media controls, and
// what broken or huge tags cost: a bounded read, never a crash.
#include "platform/desktop/media/track_tags.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/desktop/cover_art.h"
#include "tests/desktop/media_files.h"
#include "tests/support/scratch_folder.h"

namespace desktop {
// GoogleTest finds this by the namespace of its argument, so it has to stand in desktop beside
// TrackTags. It gives the picture's size only, which keeps a failed comparison readable.
void PrintTo(const TrackTags& t, std::ostream* out) {
  *out << "{title " << testing::PrintToString(t.title) << ", artists "
       << testing::PrintToString(t.artists) << ", album " << testing::PrintToString(t.album)
       << ", album artists " << testing::PrintToString(t.albumArtists) << ", track "
       << t.trackNumber << ", disc " << t.discNumber << ", date " << t.date << ", genres "
       << testing::PrintToString(t.genres) << ", picture of " << t.picture.size() << " bytes}";
}
}  // namespace desktop

namespace desktop_test {
namespace {

namespace fs = std::filesystem;
using desktop::TrackTags;

// Titles that no single-byte encoding but the one asked for holds.
const char* const kLatin1Title =
    "Caf\xC3\xA9 \xC3\x9C"
    "ber";  // Café Über
const char* const kWideTitle =
    "\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9 \xE9\xBB\x84";  // Жёлтый 黄

// The tags that the ID3v2 cases and the generic() ones write, keyed by TagLib's common property
// names so that one map serves every container. Any change here needs the same change in
// fullExpected().
TagLib::PropertyMap fullTags(const char* title) {
  TagLib::PropertyMap map;
  // The type must be named: TagLib takes a plain char string as Latin-1 and would turn each UTF-8
  // byte into a character of its own.
  map.insert("TITLE", TagLib::String(title, TagLib::String::UTF8));
  TagLib::StringList artists;
  artists.append("First Artist");
  artists.append("Second Artist");
  map.insert("ARTIST", artists);
  map.insert("ALBUM", TagLib::String("The Album"));
  map.insert("ALBUMARTIST", TagLib::String("Album Artist"));
  // Number and total in one text; the reader is expected to give the part before the slash, so 3
  // here and 2 for the disc.
  map.insert("TRACKNUMBER", TagLib::String("3/12"));
  map.insert("DISCNUMBER", TagLib::String("2/2"));
  map.insert("DATE", TagLib::String("2001"));
  map.insert("GENRE", TagLib::String("Jazz"));
  return map;
}

// What readTrackTags() should make of fullTags(). The picture stays empty, as these files carry
// none.
TrackTags fullExpected(const char* title) {
  TrackTags t;
  t.title = title;
  t.artists = {"First Artist", "Second Artist"};
  t.album = "The Album";
  t.albumArtists = {"Album Artist"};
  t.trackNumber = 3;
  t.discNumber = 2;
  t.date = "2001";
  t.genres = {"Jazz"};
  return t;
}

// Writes fullTags() as an ID3v2 tag of the given version and strips the other kinds of tag, so
// that the reader can't take its values from one of those.
void id3v2(const std::string& path, TagLib::String::Type encoding, TagLib::ID3v2::Version version,
           const char* title) {
  TagLib::ID3v2::FrameFactory::instance()->setDefaultTextEncoding(encoding);
  TagLib::MPEG::File f(path.c_str());
  f.ID3v2Tag(true)->setProperties(fullTags(title));
  f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, version);
  // The factory is one object for the whole process, so the encoding is set back before another
  // case uses it.
  TagLib::ID3v2::FrameFactory::instance()->setDefaultTextEncoding(TagLib::String::Latin1);
}

// For containers whose TagLib file class maps the properties to its own tags; unlike id3v2(), it
// leaves encoding and version to TagLib.
template <class File>
void generic(const std::string& path, const char* title) {
  File f(path.c_str());
  f.setProperties(fullTags(title));
  f.save();
}

// An ID3v2.2 tag (three-letter frames), which TagLib reads but no longer writes.
void id3v22(const std::string& path) {
  // The temporary file object closes at the end of this statement, before the audio is read back,
  // so what is read starts without a tag.
  TagLib::MPEG::File(path.c_str()).strip();
  std::ifstream in(path, std::ios::binary);
  const std::string audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A frame is a three-letter id, a three-byte size and a body that opens with an encoding byte, 0
  // for Latin-1. Only the lowest size byte is filled in, so a body must stay below 256 bytes: "Two
  // Two" gives 8.
  auto frame = [](const char* id, const std::string& text) {
    const std::string body = std::string(1, '\0') + text;
    return std::string(id) + std::string(1, '\0') + std::string(1, '\0') +
           std::string(1, static_cast<char>(body.size())) + body;
  };
  const std::string frames = frame("TT2", "Two Two") + frame("TP1", "Old Band");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The length 9 keeps the NULs that a plain literal would end at. The tenth header byte is the
  // lowest one of a size with seven bits to a byte, so the frames must stay below 128 bytes; these
  // two take 14 and 15, 29 in all.
  out << std::string("ID3\x02\0\0\0\0\0", 9) << static_cast<char>(frames.size()) << frames << audio;
}

struct TagCase {
  const char* name;
  const char* make;  // an ffmpeg output: codec and extension
  std::function<void(const std::string&)> write;
  TrackTags expected;
};

// Pairs each way of writing tags with what must be read back. The ID3v1 and ID3v2.2 cases have
// their own small expectations; the others write fullTags() and differ only in title, container or
// encoding.
std::vector<TagCase> tagCases() {
  TrackTags v1;
  v1.title = "Old Title";
  v1.artists = {"Old Artist"};
  v1.album = "Old Album";
  v1.date = "1999";
  v1.genres = {"Rock"};
  v1.trackNumber = 7;
  TrackTags v22;
  v22.title = "Two Two";
  v22.artists = {"Old Band"};
  // ASF keeps its author as one text: the writer joins the two.
  TrackTags asf = fullExpected(kWideTitle);
  asf.artists = {"First Artist Second Artist"};
  return {
      {"ID3v1", "-c:a libmp3lame x.mp3",
       [](const std::string& p) {
         TagLib::MPEG::File f(p.c_str());
         TagLib::ID3v1::Tag* t = f.ID3v1Tag(true);
         t->setTitle("Old Title");
         t->setArtist("Old Artist");
         t->setAlbum("Old Album");
         t->setYear(1999);
         t->setGenre("Rock");
         t->setTrack(7);
         f.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers);
       },
       v1},
      {"ID3v2.2", "-c:a libmp3lame x.mp3", id3v22, v22},
      {"ID3v2.3 Latin-1", "-c:a libmp3lame x.mp3",
       [](const std::string& p) {
         id3v2(p, TagLib::String::Latin1, TagLib::ID3v2::v3, kLatin1Title);
       },
       fullExpected(kLatin1Title)},
      {"ID3v2.3 UTF-16 with BOM", "-c:a libmp3lame x.mp3",
       [](const std::string& p) { id3v2(p, TagLib::String::UTF16, TagLib::ID3v2::v3, kWideTitle); },
       fullExpected(kWideTitle)},
      {"ID3v2.4 UTF-8", "-c:a libmp3lame x.mp3",
       [](const std::string& p) { id3v2(p, TagLib::String::UTF8, TagLib::ID3v2::v4, kWideTitle); },
       fullExpected(kWideTitle)},
      {"ID3v2.4 UTF-16", "-c:a libmp3lame x.mp3",
       [](const std::string& p) { id3v2(p, TagLib::String::UTF16, TagLib::ID3v2::v4, kWideTitle); },
       fullExpected(kWideTitle)},
      {"Vorbis comment in FLAC", "-c:a flac x.flac",
       [](const std::string& p) { generic<TagLib::FLAC::File>(p, kWideTitle); },
       fullExpected(kWideTitle)},
      {"Vorbis comment in Ogg", "-c:a libvorbis x.ogg",
       [](const std::string& p) { generic<TagLib::Ogg::Vorbis::File>(p, kWideTitle); },
       fullExpected(kWideTitle)},
      {"Vorbis comment in Opus", "-c:a libopus x.opus",
       [](const std::string& p) { generic<TagLib::Ogg::Opus::File>(p, kWideTitle); },
       fullExpected(kWideTitle)},
      {"MP4 atoms", "-c:a aac x.m4a",
       [](const std::string& p) { generic<TagLib::MP4::File>(p, kWideTitle); },
       fullExpected(kWideTitle)},
      {"ASF", "-c:a wmav2 x.wma",
       [](const std::string& p) { generic<TagLib::ASF::File>(p, kWideTitle); }, asf},
  };
}

// Gives each test a scratch folder and fresh audio to tag. The folder path is initialised from the
// scratch member, so the two must stay declared in this order.
class TrackTagsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the test media";
  }
  // One second of a tone in the container `make` names.
  std::string made(const std::string& name, const std::string& make) {
    // Splits at the last space and the last dot: "-c:a libmp3lame x.mp3" gives the codec options
    // "-c:a libmp3lame" and the extension ".mp3", and the x is dropped.
    const std::string codec = make.substr(0, make.rfind(' '));
    const std::string ext = make.substr(make.rfind('.'));
    const std::string path = (folder / (name + ext)).string();
    // A failure is recorded but doesn't stop the test here, since an ASSERT can't stand in a
    // function that returns a value.
    EXPECT_TRUE(run("ffmpeg -nostdin -y -f lavfi -i sine=frequency=440:duration=1 " + codec + " '" +
                    path + "'"))
        << make;
    return path;
  }
  testing_support::ScratchFolder scratch{"sonvel-tags"};
  const fs::path folder = scratch.path();
};

TEST_F(TrackTagsTest, EveryContainerGivesItsTags) {
  int n = 0;
  for (const TagCase& c : tagCases()) {
    const std::string path = made("case" + std::to_string(n++), c.make);
    c.write(path);
    EXPECT_EQ(desktop::readTrackTags(path), c.expected) << c.name;
  }
  // Stripped, because ffmpeg may write a tag of its own. A file without tags and a file that
  // doesn't exist must both give the empty TrackTags.
  const std::string none = made("untagged", "-c:a libmp3lame x.mp3");
  TagLib::MPEG::File(none.c_str()).strip();
  EXPECT_EQ(desktop::readTrackTags(none), TrackTags{});
  EXPECT_EQ(desktop::readTrackTags((folder / "missing.mp3").string()), TrackTags{});
}

// The front cover of each kind of tag, whichever picture comes first.
TEST_F(TrackTagsTest, TheFrontCoverIsTaken) {
  const TagLib::ByteVector back("back picture"), front("\x89PNG front picture", 18);
  const std::string mp3 = made("pictured", "-c:a libmp3lame x.mp3");
  {
    TagLib::MPEG::File f(mp3.c_str());
    // The back cover is added first, so a reader that simply took the first picture would fail.
    for (auto [type, data] : {std::pair{TagLib::ID3v2::AttachedPictureFrame::BackCover, back},
                              std::pair{TagLib::ID3v2::AttachedPictureFrame::FrontCover, front}}) {
      auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
      frame->setType(type);
      frame->setMimeType("image/png");
      frame->setPicture(data);
      // The tag takes ownership of the frame, hence the new without a delete; the FLAC file does
      // the same with its pictures below.
      f.ID3v2Tag(true)->addFrame(frame);
    }
    f.save();
  }
  const std::string flac = made("pictured", "-c:a flac x.flac");
  {
    TagLib::FLAC::File f(flac.c_str());
    for (auto [type, data] : {std::pair{TagLib::FLAC::Picture::BackCover, back},
                              std::pair{TagLib::FLAC::Picture::FrontCover, front}}) {
      auto* picture = new TagLib::FLAC::Picture;
      picture->setType(type);
      picture->setMimeType("image/png");
      picture->setData(data);
      f.addPicture(picture);
    }
    f.save();
  }
  const std::string m4a = made("pictured", "-c:a aac x.m4a");
  {
    TagLib::MP4::File f(m4a.c_str());
    TagLib::MP4::CoverArtList covers;
    // MP4 covers carry an image format but no front or back type, so only the front picture is
    // stored.
    covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, front));
    f.tag()->setItem("covr", covers);
    f.save();
  }
  const std::vector<std::uint8_t> want(front.begin(), front.end());
  for (const std::string& path : {mp3, flac, m4a}) {
    const TrackTags tags = desktop::readTrackTags(path);
    EXPECT_EQ(tags.picture, want) << path;
    EXPECT_EQ(tags.pictureMime, "image/png") << path;
  }
}

// The highest resident size the process has had so far, in kilobytes on Linux. It never falls, so
// a difference between two calls shows only growth beyond every earlier peak.
long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// An ID3v2 header that claims 256 MB before a small file's audio, and a real
// 100 MB picture: the read stays bounded, and what stands before the cut is read.
TEST_F(TrackTagsTest, HugeOrBrokenTagsCostABoundedRead) {
  const std::string claimed = made("claimed", "-c:a libmp3lame x.mp3");
  {
    TagLib::MPEG::File(claimed.c_str()).strip();
    std::ifstream in(claimed, std::ios::binary);
    std::string audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The frame's size is 6: the encoding byte and the five letters of "Kept!".
    const std::string frame = std::string("TIT2\0\0\0\x06\0\0", 10) + std::string("\0Kept!", 6);
    std::ofstream out(claimed, std::ios::binary | std::ios::trunc);
    out << std::string("ID3\x04\0\0\x7F\x7F\x7F\x7F", 10) << frame << audio;
  }
  // Written by hand, a megabyte at a time: this process never holds the picture.
  const std::string huge = made("huge", "-c:a libmp3lame x.mp3");
  {
    TagLib::MPEG::File(huge.c_str()).strip();
    std::ifstream in(huge, std::ios::binary);
    const std::string audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ID3v2.4 sizes hold seven bits to a byte, with the top bit clear. The picture frame's
    // 104857613 bytes become 50, 0, 0, 13.
    auto syncsafe = [](std::uint32_t n) {
      return std::string{static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
                         static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
    };
    const std::string title = std::string(1, '\0') + "Before the picture";
    // Encoding byte, MIME type with its NUL, picture type 3 for the front cover, and an empty
    // description that is just its NUL: 13 bytes.
    const std::string pictureHead = std::string("\0image/png\0\x03\0", 13);
    const std::uint32_t pictureBytes = 100u << 20;
    // Two frame headers of 10 bytes each, a title of 19, a picture head of 13 and the picture:
    // 104857652. The tag's own header isn't counted in its size.
    const std::uint32_t frames = 10 + static_cast<std::uint32_t>(title.size()) + 10 +
                                 static_cast<std::uint32_t>(pictureHead.size()) + pictureBytes;
    std::ofstream out(huge, std::ios::binary | std::ios::trunc);
    out << std::string("ID3\x04\0\0", 6) << syncsafe(frames);
    out << "TIT2" << syncsafe(static_cast<std::uint32_t>(title.size())) << std::string(2, '\0')
        << title;
    out << "APIC" << syncsafe(static_cast<std::uint32_t>(pictureHead.size()) + pictureBytes)
        << std::string(2, '\0') << pictureHead;
    const std::string megabyte(1u << 20, 'x');
    for (std::uint32_t i = 0; i < pictureBytes / megabyte.size(); ++i) out << megabyte;
    out << audio;
  }
  // Shows that the big file was really written; a short one would let the memory check pass
  // without testing anything.
  ASSERT_GT(fs::file_size(huge), 100u << 20);
  // Taken after both files are made, so the memory spent on making them doesn't count as growth.
  const long before = peakKilobytes();
  const TrackTags hugeTags = desktop::readTrackTags(huge);
  const TrackTags claimedTags = desktop::readTrackTags(claimed);
  EXPECT_EQ(hugeTags.title, "Before the picture");
  EXPECT_TRUE(hugeTags.picture.empty());
  EXPECT_EQ(claimedTags.title, "Kept!");
  // The picture alone would be 100 MB, read whole and copied once.
  EXPECT_LT(peakKilobytes() - before, 80 * 1024);
}

// Covers become files named by their bytes, the newest 50 kept; one seen
// again is the newest once more.
TEST(CoverArt, FilesNamedByTheirBytesAndTheNewestFiftyKept) {
  const testing_support::ScratchFolder scratch("sonvel-art");
  const std::string folder = (scratch.path() / "art").string();
  // Different bytes for each number, and no real image, so a file can only be told apart by its
  // content.
  auto picture = [](int i) {
    const std::string bytes = "picture " + std::to_string(i);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  const auto first = desktop::coverArtFile(picture(0), "image/png", folder);
  ASSERT_TRUE(first);
  EXPECT_EQ(fs::path(*first).extension(), ".png");
  EXPECT_EQ(desktop::coverArtFile(picture(0), "image/png", folder), first);
  for (int i = 1; i < 60; ++i) {
    // From oldest to newest the order ends as 1 to 29, 0, 30 to 59. The newest fifty are then 11
    // to 29, 0 and 30 to 59; without this call picture 0 would be the first to go.
    if (i == 30) desktop::coverArtFile(picture(0), "image/png", folder);  // seen again
    const auto file = desktop::coverArtFile(picture(i), "image/jpeg", folder);
    ASSERT_TRUE(file);
    std::ifstream in(*file, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), picture(i));
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  // Counts everything in the folder, so a leftover helper file would fail this too.
  EXPECT_EQ(files, desktop::kKeptCovers);
  EXPECT_TRUE(fs::exists(*first));  // newer than those made before it was seen again
}

}  // namespace
}  // namespace desktop_test
