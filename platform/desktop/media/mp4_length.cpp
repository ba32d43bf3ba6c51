#include "platform/desktop/media/mp4_length.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/desktop/media/byte_order.h"
#include "platform/desktop/media/time_units.h"

namespace desktop {

namespace {
// Boxes looked at in one level at most: a file of tiny boxes must not keep the
// reader busy.
constexpr int kMostBoxes = 4096;
constexpr std::uint64_t kMostEdits = 1024;

struct Box {
  char type[4] = {};
  std::uint64_t body = 0, end = 0;  // where its contents start and where it ends

  bool is(std::string_view name) const { return std::string_view(type, 4) == name; }
  std::uint64_t bodySize() const { return end - body; }
};

// The boxes in [from, to), in order; each read with its header only.
class Boxes {
 public:
  Boxes(ByteWindow& bytes, std::uint64_t from, std::uint64_t to)
      : bytes_(bytes), pos_(from), to_(to) {}

  std::optional<Box> next() {
    if (++seen_ > kMostBoxes || pos_ + 8 > to_) return std::nullopt;
    auto h = bytes_.at(pos_, 16);
    if (h.size() < 8) return std::nullopt;
    Box box;
    std::memcpy(box.type, h.data() + 4, 4);
    std::uint64_t size = bigEndian<4>(h.data());
    std::uint64_t header = 8;
    if (size == 1) {  // a 64-bit size follows the type
      if (h.size() < 16) return std::nullopt;
      size = bigEndian<8>(h.data() + 8);
      header = 16;
    } else if (size == 0) {  // up to the end
      size = to_ - pos_;
    }
    if (size < header || size > to_ - pos_) return std::nullopt;
    box.body = pos_ + header;
    box.end = pos_ + size;
    pos_ = box.end;
    return box;
  }

  // The first box of a type among the rest.
  std::optional<Box> find(std::string_view type) {
    while (auto box = next())
      if (box->is(type)) return box;
    return std::nullopt;
  }

 private:
  ByteWindow& bytes_;
  std::uint64_t pos_, to_;
  int seen_ = 0;
};

// A time scale and a duration in it, as the movie and media headers hold them
// after their version and flags (version 1 with 64-bit times).
struct Span {
  std::uint64_t scale = 0, duration = 0;
};

std::optional<Span> headerSpan(ByteWindow& bytes, const Box& box) {
  auto b =
      bytes.at(box.body, static_cast<std::size_t>(std::min<std::uint64_t>(32, box.bodySize())));
  if (b.empty()) return std::nullopt;
  const bool wide = b[0] == 1;
  const std::size_t at = wide ? 4 + 16 : 4 + 8;  // after creation and change times
  if (b.size() < at + (wide ? 12 : 8)) return std::nullopt;
  return Span{bigEndian<4>(b.data() + at),
              wide ? bigEndian<8>(b.data() + at + 4) : bigEndian<4>(b.data() + at + 4)};
}

bool isSoundTrack(ByteWindow& bytes, const Box& mdia) {
  auto handler = Boxes(bytes, mdia.body, mdia.end).find("hdlr");
  if (!handler) return false;
  auto b = bytes.at(handler->body, 12);
  return b.size() == 12 && handler->bodySize() >= 12 && std::memcmp(b.data() + 8, "soun", 4) == 0;
}

// The edits' total, in the movie's time scale; 0 without an edit list.
std::uint64_t editedDuration(ByteWindow& bytes, const Box& trak) {
  auto edts = Boxes(bytes, trak.body, trak.end).find("edts");
  if (!edts) return 0;
  auto elst = Boxes(bytes, edts->body, edts->end).find("elst");
  if (!elst) return 0;
  auto head = bytes.at(elst->body, 8);
  if (head.size() < 8) return 0;
  const bool wide = head[0] == 1;
  const std::uint64_t count = bigEndian<4>(head.data() + 4);
  const std::uint64_t entry = wide ? 20 : 12;
  std::uint64_t total = 0;
  for (std::uint64_t i = 0, pos = elst->body + 8;
       i < std::min(count, kMostEdits) && pos + entry <= elst->end; ++i, pos += entry) {
    auto e = bytes.at(pos, entry);
    if (e.size() < entry) break;
    total += wide ? bigEndian<8>(e.data()) : bigEndian<4>(e.data());
  }
  return total;
}

std::optional<std::int64_t> msOf(const Span& span) {
  if (span.scale == 0 || span.duration == 0) return std::nullopt;
  return msOfUnits(span.duration, span.scale);
}
}  // namespace

std::optional<std::int64_t> mp4LengthMs(ByteWindow& bytes) {
  auto start = bytes.at(4, 4);
  if (start.size() < 4 || std::memcmp(start.data(), "ftyp", 4) != 0) return std::nullopt;
  auto moov = Boxes(bytes, 0, bytes.size()).find("moov");
  if (!moov) return std::nullopt;
  std::optional<Span> movie;
  std::optional<std::int64_t> fragmented;
  Boxes children(bytes, moov->body, moov->end);
  while (auto box = children.next()) {
    if (box->is("mvhd")) {
      movie = headerSpan(bytes, *box);
    } else if (box->is("trak") && movie) {
      auto mdia = Boxes(bytes, box->body, box->end).find("mdia");
      if (!mdia || !isSoundTrack(bytes, *mdia)) continue;
      if (auto edited = msOf({movie->scale, editedDuration(bytes, *box)})) return edited;
      auto mdhd = Boxes(bytes, mdia->body, mdia->end).find("mdhd");
      if (auto media = mdhd ? headerSpan(bytes, *mdhd) : std::nullopt; media && msOf(*media))
        return msOf(*media);
    } else if (box->is("mvex") && movie) {
      // A fragmented file's total, when it tells one.
      if (auto mehd = Boxes(bytes, box->body, box->end).find("mehd")) {
        auto b = bytes.at(mehd->body, 12);
        if (b.size() >= 8)
          fragmented =
              msOf({movie->scale, b[0] == 1 && b.size() >= 12 ? bigEndian<8>(b.data() + 4)
                                                              : bigEndian<4>(b.data() + 4)});
      }
    }
  }
  if (fragmented) return fragmented;
  return movie ? msOf(*movie) : std::nullopt;
}

}  // namespace desktop
