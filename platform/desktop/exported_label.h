// Menu captions as a StatusNotifierItem host gets them: Qt exports a menu over
// D-Bus (dbusmenu) turning only the first "&" of a text into the "_" that marks
// the access key there, and leaves every other character as it is.
#pragma once

#include <QString>

namespace desktop {

// The text to give Qt's exported menu for a caption in the menu syntax ("&&"
// one "&", "&x" the access key x), so that the host shows what the caption
// shows: underscores doubled; the caption's access key kept when no "&" of the
// text comes before it, else the first "&" of the text becomes the access key.
QString exportedMenuText(const QString& caption);

}  // namespace desktop
