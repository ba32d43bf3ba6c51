// Pictures by their names in the desktop's icon theme (the freedesktop icon
// naming), with the program's own art where the theme has none.
#pragma once

#include <QIcon>
#include <QString>
#include <string>

namespace desktop {

// The theme name of one of the program's pictures: the menu pictures by what
// they do, the tray's by the names the program installs in the hicolor theme.
// Empty for any other.
QString themeIconName(const std::string& resourceName);

// Paints the theme's picture of `name` where the desktop's theme has one, else
// `fallback`; its name() is `name` either way.
QIcon themedIcon(const QString& name, const QIcon& fallback);

}  // namespace desktop
