/*
 * Reads the text fields, the numbers and one embedded picture of an audio file into a TrackTags.
 * readTrackTags opens the file through a BoundedStream, so TagLib's parsing draws on one byte
 * budget per call, then takes the text from TagLib's property map, whatever the format. Pictures
 * are fetched per format: pictureOf finds the concrete file class and hands its tag to the
 * matching helper. The helpers meet in take, which keeps the first picture it accepts, so the
 * order of their calls decides which one wins.
 */
#include "platform/desktop/media/track_tags.h"

#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <cstdlib>

namespace desktop {
namespace {

// A file stream that hands out at most kTagBlockLimit bytes a read and
// kTagReadBudget in all: an ID3v2 size of 256 MB or a 100 MB picture cost no
// more than that, and the cut block reads as a broken tag.
class BoundedStream : public TagLib::FileStream {
 public:
  explicit BoundedStream(const char* path) : TagLib::FileStream(path, true) {}
  TagLib::ByteVector readBlock(unsigned long length) override {
    if (spent_ >= kTagReadBudget) return {};
    // A request is cut to the smallest of three: what was asked, the limit for one block, and what
    // the budget has left. With 60 MB spent, a request for 100 MB gets 4 MB.
    const std::uint64_t allowed =
        std::min<std::uint64_t>({length, kTagBlockLimit, kTagReadBudget - spent_});
    TagLib::ByteVector block = TagLib::FileStream::readBlock(static_cast<unsigned long>(allowed));
    // Counts the bytes that came, not those asked for, so a short read at the end of the file
    // costs only its size.
    spent_ += block.size();
    return block;
  }

 private:
  std::uint64_t spent_ = 0;
};

std::string text(const TagLib::String& s) { return s.to8Bit(true); }

std::vector<std::string> texts(const TagLib::StringList& list) {
  std::vector<std::string> out;
  for (const TagLib::String& s : list)
    if (!s.isEmpty()) out.push_back(text(s));
  return out;
}

std::string first(const TagLib::PropertyMap& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() || it->second.isEmpty() ? std::string() : text(it->second.front());
}

// "3/12" is 3.
int number(const std::string& s) {
  const int n = std::atoi(s.c_str());
  // atoi gives 0 for text that starts with no number; a negative one such as "-2" also becomes 0,
  // which stands for none.
  return n > 0 ? n : 0;
}

void take(TrackTags& tags, const TagLib::ByteVector& data, const TagLib::String& mime) {
  // A refused picture leaves the field empty, so a later, smaller one can still be taken; once one
  // is in, further calls change nothing.
  if (!tags.picture.empty() || data.isEmpty() || data.size() > kLargestPicture) return;
  tags.picture.assign(data.begin(), data.end());
  tags.pictureMime = text(mime);
}

void id3Picture(TrackTags& tags, TagLib::ID3v2::Tag* tag) {
  if (!tag) return;
  const TagLib::ID3v2::FrameList& frames = tag->frameList("APIC");
  // The front cover first, else the first picture.
  for (bool frontOnly : {true, false})
    for (TagLib::ID3v2::Frame* frame : frames) {
      auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
      if (!picture) continue;
      if (frontOnly && picture->type() != TagLib::ID3v2::AttachedPictureFrame::FrontCover) continue;
      take(tags, picture->picture(), picture->mimeType());
    }
}

void flacPictures(TrackTags& tags, const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
  // With a back cover listed before a front cover, the first round skips the back and takes the
  // front, and the second changes nothing. Without a front cover, the second round takes the first
  // picture that fits.
  for (bool frontOnly : {true, false})
    for (TagLib::FLAC::Picture* picture : pictures) {
      if (frontOnly && picture->type() != TagLib::FLAC::Picture::FrontCover) continue;
      take(tags, picture->data(), picture->mimeType());
    }
}

void mp4Picture(TrackTags& tags, TagLib::MP4::Tag* tag) {
  if (!tag || !tag->contains("covr")) return;
  for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList()) {
    // A format other than PNG, BMP and GIF, an unknown one included, is labelled JPEG.
    const char* mime = art.format() == TagLib::MP4::CoverArt::PNG   ? "image/png"
                       : art.format() == TagLib::MP4::CoverArt::BMP ? "image/bmp"
                       : art.format() == TagLib::MP4::CoverArt::GIF ? "image/gif"
                                                                    : "image/jpeg";
    take(tags, art.data(), mime);
  }
}

void asfPicture(TrackTags& tags, TagLib::ASF::Tag* tag) {
  if (!tag || !tag->attributeListMap().contains("WM/Picture")) return;
  for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
    const TagLib::ASF::Picture picture = attribute.toPicture();
    if (picture.isValid()) take(tags, picture.picture(), picture.mimeType());
  }
}

void pictureOf(TrackTags& tags, TagLib::File* file) {
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
    id3Picture(tags, mpeg->ID3v2Tag());
  } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
    id3Picture(tags, wav->ID3v2Tag());
  } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    flacPictures(tags, flac->pictureList());
    // The file's own picture blocks come first; those in the Vorbis comment count only if no block
    // was taken.
    if (flac->hasXiphComment()) flacPictures(tags, flac->xiphComment()->pictureList());
  } else if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
    flacPictures(tags, vorbis->tag()->pictureList());
  } else if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
    flacPictures(tags, opus->tag()->pictureList());
  } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
    mp4Picture(tags, mp4->tag());
  } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
    asfPicture(tags, asf->tag());
  }
}

}  // namespace

TrackTags readTrackTags(const std::string& path) {
  TrackTags tags;
  // Declared before the FileRef, which only borrows it, so that it is destroyed after it.
  BoundedStream stream(path.c_str());
  if (!stream.isOpen()) return tags;
  // Without the audio properties: the length is read elsewhere, and they cost a scan.
  TagLib::FileRef ref(&stream, false);
  TagLib::File* file = ref.file();
  if (!file || !file->isValid()) return tags;
  const TagLib::PropertyMap map = file->properties();
  tags.title = first(map, "TITLE");
  tags.album = first(map, "ALBUM");
  tags.date = first(map, "DATE");
  if (auto it = map.find("ARTIST"); it != map.end()) tags.artists = texts(it->second);
  if (auto it = map.find("ALBUMARTIST"); it != map.end()) tags.albumArtists = texts(it->second);
  if (auto it = map.find("GENRE"); it != map.end()) tags.genres = texts(it->second);
  tags.trackNumber = number(first(map, "TRACKNUMBER"));
  tags.discNumber = number(first(map, "DISCNUMBER"));
  pictureOf(tags, file);
  return tags;
}

}  // namespace desktop
