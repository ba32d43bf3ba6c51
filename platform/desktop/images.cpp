/*
 * Turns embedded resources and image files into pictures kept under numeric handles, and builds
 * from them the icons and menu pictures the desktop shows. Loading settles a record's size and
 * stores it; an embedded ICO stays encoded until its pixels are first asked for, then the decoded
 * and the scaled image are kept in the record. Icon sets and menu pictures start from a resource's
 * PNG renderings and fall back to the record's own image. Their caches are separate from the
 * handle table, so they outlast a destroyed handle. The platform's image calls at the end forward
 * to this table, while brushes are plain numbers with no entry in it.
 */
#include "platform/desktop/images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <span>
#include <string_view>

#include "platform/constants.h"
#include "platform/desktop/desktop_state.h"
#include "platform/desktop/media/byte_order.h"
#include "platform/desktop/resource_lookup.h"
#include "platform/desktop/themed_icons.h"

namespace desktop {

namespace {
constexpr int kDefaultIconSize = 32;
constexpr std::size_t kRecentIcons = 4;  // the player shows three pictures

// Named by its first bytes: without a format Qt loads every image plug-in to
// ask which one reads it (the largest part of the icon's cost at start).
const char* formatOf(std::span<const std::uint8_t> bytes) {
  auto starts = [&](std::initializer_list<std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  // The third byte tells an icon (1) from a cursor (2); both have the same directory layout, so
  // one reader serves them.
  if (starts({0x89, 'P', 'N', 'G'})) return "PNG";
  if (starts({'B', 'M'})) return "BMP";
  if (starts({0, 0, 1, 0}) || starts({0, 0, 2, 0})) return "ICO";
  return nullptr;
}

// With the format known and detection off, Qt asks no other plug-in.
QImage decode(std::span<const std::uint8_t> bytes) {
  // The array only points at the caller's bytes, so they must stay alive until the image is read
  // below.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer, formatOf(bytes));
  // Unrecognised first bytes leave the reader without a format; then Qt's own detection decides.
  if (reader.format().isEmpty()) return QImage::fromData(data);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// The size of an ICO's first picture, the one Qt reads, from its directory;
// invalid for anything else.
QSize icoSize(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeader = 6, kEntry = 16;
  const char* format = formatOf(bytes);
  // The directory's header and first entry must be there in full, and the picture count at byte 4
  // must not be zero, before the entry's fields are read.
  if (!format || std::string_view(format) != "ICO" || bytes.size() < kHeader + kEntry ||
      littleEndian<2>(&bytes[4]) == 0)
    return {};
  const std::uint64_t length = littleEndian<4>(&bytes[kHeader + 8]);
  const std::uint64_t offset = littleEndian<4>(&bytes[kHeader + 12]);
  // Testing the offset first keeps the subtraction from wrapping. With 1000 bytes, offset 990 and
  // length 20, only 10 bytes are left, so the size is invalid and the caller decodes at once.
  if (length == 0 || offset > bytes.size() || length > bytes.size() - offset) return {};
  // A side is stored in one byte, where 0 stands for 256.
  return QSize(bytes[kHeader] ? bytes[kHeader] : 256,
               bytes[kHeader + 1] ? bytes[kHeader + 1] : 256);
}
}  // namespace

QIcon programIcon() {
  QIcon own;
  for (auto png : resourcePngs("MAIN")) {
    QImage image = decode(png);
    if (!image.isNull()) own.addPixmap(QPixmap::fromImage(image));
  }
  return themedIcon(themeIconName("MAIN"), own);
}

std::uintptr_t ImageTable::load(std::uintptr_t module, const std::string& name,
                                platform::ImageType type, int width, int height,
                                std::uint32_t flags) {
  if (name.empty()) return 0;
  bool fromFile = (flags & platform::LR_LOADFROMFILE) != 0;
  bool shared = (flags & platform::LR_SHARED) != 0 && !fromFile;
  // The key holds the size as requested, before zeros are filled in: a request for 0 x 0 and one
  // for 32 x 32 get separate handles even when both end up at 32 x 32.
  auto key = std::make_tuple(name, static_cast<int>(type), width, height);
  if (shared) {
    auto it = shared_.find(key);
    if (it != shared_.end()) return it->second;
  }
  Record record{type, shared, fromFile ? std::string() : name, {}, {}, {}, {}};
  QSize natural;
  if (fromFile) {
    record.source = QImage(QString::fromUtf8(name.c_str()));
  } else if (module != 0) {
    if (auto bytes = resourceBytes(name, type); bytes && !bytes->empty()) {
      natural = icoSize(*bytes);
      if (natural.isValid())
        record.encoded = *bytes;
      else
        record.source = decode(*bytes);
    }
  }
  // Encoded bytes are kept only with a valid directory size, so `natural` is set already.
  // Otherwise the decoded image gives it, and a failed decode ends here without using up a handle.
  if (record.encoded.empty()) {
    if (record.source.isNull()) return 0;
    natural = record.source.size();
  }

  int w = width, h = height;
  if (w == 0 && h == 0 && type == platform::ImageType::Icon && (flags & platform::LR_DEFAULTSIZE))
    w = h = kDefaultIconSize;
  // Each missing side is filled in by itself, without keeping proportions: width 0 and height 16
  // for a 48 x 48 picture give 48 x 16.
  if (w == 0) w = natural.width();
  if (h == 0) h = natural.height();
  record.size = QSize(w, h);
  // The number only moves forward, so a destroyed image's handle is not handed to the next one.
  next_ += 4;
  images_[next_] = std::move(record);
  if (shared) shared_[key] = next_;
  return next_;
}

std::optional<QImage> ImageTable::source(std::uintptr_t handle) const {
  auto it = images_.find(handle);
  if (it == images_.end()) return std::nullopt;
  return sourceOf(it->second);
}

std::optional<QImage> ImageTable::image(std::uintptr_t handle) const {
  auto it = images_.find(handle);
  if (it == images_.end()) return std::nullopt;
  return scaledOf(it->second);
}

const QImage& ImageTable::sourceOf(const Record& r) const {
  // Decoded on first use and kept. The returned reference points into the record and ends with it.
  if (r.source.isNull() && !r.encoded.empty()) r.source = decode(r.encoded);
  return r.source;
}

const QImage& ImageTable::scaledOf(const Record& r) const {
  if (r.scaled.isNull()) {
    const QImage& source = sourceOf(r);
    r.scaled = source.size() == r.size
                   ? source
                   : source.scaled(r.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return r.scaled;
}

QIcon ImageTable::iconSet(std::uintptr_t handle) const {
  auto it = images_.find(handle);
  if (it == images_.end()) return {};
  const Record& r = it->second;
  bool renderings = r.type == platform::ImageType::Icon && !r.resourceName.empty();
  // The choice yields a temporary string, which this reference keeps alive to the end of the
  // function. An empty name marks an icon identified by its pixels instead.
  const std::string& name = renderings ? r.resourceName : std::string();
  // An embedded icon's pictures follow from its name alone.
  for (const RecentIcon& recent : recentIcons_)
    if (recent.resourceName == name && (renderings || recent.source == r.source))
      return recent.icon;
  QIcon icon;
  if (renderings)
    for (auto png : resourcePngs(r.resourceName)) {
      QImage image = decode(png);
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
  if (icon.isNull()) icon.addPixmap(QPixmap::fromImage(sourceOf(r)));
  // New icons go in front, and a hit does not move its entry: the fifth different icon pushes out
  // the one added first.
  if (recentIcons_.size() == kRecentIcons) recentIcons_.pop_back();
  recentIcons_.push_front({name, renderings ? QImage() : r.source, icon});
  return icon;
}

QString ImageTable::installedThemeName(std::uintptr_t handle) const {
  auto it = images_.find(handle);
  if (it == images_.end() || it->second.resourceName.empty()) return {};
  QString name = themeIconName(it->second.resourceName);
  return !name.isEmpty() && QIcon::hasThemeIcon(name) ? name : QString();
}

std::optional<MenuPicture> ImageTable::menuPicture(std::uintptr_t handle) const {
  auto it = images_.find(handle);
  if (it == images_.end()) return std::nullopt;
  const Record& r = it->second;
  // The handle's size plays no part in this cache: all handles of one resource share the picture
  // built first.
  if (!r.resourceName.empty())
    if (auto cached = pictures_.find(r.resourceName); cached != pictures_.end())
      return cached->second;
  MenuPicture picture;
  QIcon own;
  // Smallest first, because the first rendering that decodes also supplies the PNG bytes; the 32
  // one does so only when 16 is missing or unreadable.
  for (int size : {16, 32})
    if (auto png = resourcePng(r.resourceName, size)) {
      QImage image = decode(*png);
      if (image.isNull()) continue;
      own.addPixmap(QPixmap::fromImage(image));
      if (picture.png.isEmpty())
        picture.png = QByteArray(reinterpret_cast<const char*>(png->data()),
                                 static_cast<qsizetype>(png->size()));
    }
  // Without a usable rendering, the image at the handle's size is used for the icon and encoded as
  // PNG.
  if (own.isNull()) {
    own.addPixmap(QPixmap::fromImage(scaledOf(r)));
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    scaledOf(r).save(&buffer, "PNG");
  }
  picture.themeName = r.resourceName.empty() ? QString() : themeIconName(r.resourceName);
  picture.icon = picture.themeName.isEmpty() ? own : themedIcon(picture.themeName, own);
  if (!r.resourceName.empty()) pictures_[r.resourceName] = picture;
  return picture;
}

// Shared images belong to the system: destroying one succeeds and keeps it.
bool ImageTable::destroy(std::uintptr_t handle, platform::ImageType type) {
  auto it = images_.find(handle);
  // A handle of another type is refused and its image stays, so an icon cannot be removed through
  // deleteObject.
  if (it == images_.end() || it->second.type != type) return false;
  if (!it->second.shared) images_.erase(it);
  return true;
}

// ---- Icons, bitmaps and brushes -----------------------------------------------

std::uintptr_t DesktopPlatform::loadImage(std::uintptr_t module, const std::string& name,
                                          platform::ImageType type, int width, int height,
                                          std::uint32_t flags) {
  return impl_->images.load(module, name, type, width, height, flags);
}

bool DesktopPlatform::destroyIcon(platform::Icon icon) {
  return impl_->images.destroy(icon.value, platform::ImageType::Icon);
}

platform::Brush DesktopPlatform::createSolidBrush(std::uint32_t colour) {
  // The colour travels in the handle itself: 0x00FF8000 becomes 0x40FF8000. Bit 30 marks a brush,
  // so image handles must stay below 0x40000000 for deleteObject to tell them apart.
  return platform::Brush{0x40000000u | (colour & 0x00FFFFFF)};
}

bool DesktopPlatform::deleteObject(std::uintptr_t object) {
  if (object & 0x40000000u) return true;  // a brush: nothing behind it
  return impl_->images.destroy(object, platform::ImageType::Bitmap);
}

}  // namespace desktop
