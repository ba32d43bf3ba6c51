// The embedded icons as the program's windows and trays get them: the pictures
// are those of the resource, however late they are decoded.
#include "platform/desktop/images.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include "platform/constants.h"
#include "platform/desktop/resource_lookup.h"

namespace desktop_test {
namespace {

QImage decodedResource(const char* name) {
  auto bytes = desktop::resourceBytes(name, platform::ImageType::Icon);
  if (!bytes) return {};
  return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                     static_cast<qsizetype>(bytes->size())));
}

TEST(EmbeddedIcon, ItsPicturesAreTheResourcesAtTheSizeAskedFor) {
  struct Case {
    const char* name;
    int width, height;
    std::uint32_t flags;
    QSize size;
  } cases[] = {
      {"STOP", 16, 16, platform::LR_SHARED, {16, 16}},  // the tray's
      {"MAIN", 0, 0, platform::LR_DEFAULTSIZE, {32, 32}},
      {"PAUSE", 0, 0, 0, {32, 32}},
      {"PAUSE", 48, 24, 0, {48, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop::ImageTable images;
    const std::uintptr_t handle =
        images.load(1, c.name, platform::ImageType::Icon, c.width, c.height, c.flags);
    ASSERT_NE(handle, 0u);
    const QImage resource = decodedResource(c.name);
    ASSERT_FALSE(resource.isNull());
    // The tray's pictures come first, then what the About box and the menus take.
    EXPECT_EQ(images.iconSet(handle).availableSizes().size(), 5);
    EXPECT_EQ(images.source(handle), resource);
    const QImage scaled = images.image(handle).value_or(QImage());
    EXPECT_EQ(scaled.size(), c.size);
    EXPECT_EQ(scaled, resource.size() == c.size ? resource
                                                : resource.scaled(c.size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
  }
  desktop::ImageTable images;
  EXPECT_EQ(images.load(1, "NO SUCH ICON", platform::ImageType::Icon, 16, 16, 0), 0u);
}

}  // namespace
}  // namespace desktop_test
