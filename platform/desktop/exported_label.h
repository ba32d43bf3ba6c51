// Menu captions as a StatusNotifierItem host gets them: dbusmenu marks the
// access key with "_" and writes "__" for a shown "_".
#pragma once

#include <QString>

namespace desktop {

// The dbusmenu label of a caption in the menu syntax ("&&" one "&", "&x" the
// access key x): the same text shown, every "&" as it is.
QString dbusMenuLabel(const QString& caption);

}  // namespace desktop
