#include "bench/xembed_tray.h"

#include <QDBusConnection>
#include <iostream>

#include "bench/players.h"
#include "tests/desktop/media_files.h"

namespace bench {

XEmbedTray::XEmbedTray(const Environment& env) : dock_(env.display) {
  if (!desktop_test::haveTool("tint2")) return;
  host();  // its watcher name goes, so Qt programs dock in the XEmbed tray
  QDBusConnection::sessionBus().unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
  // At the top: menus open below the icon, away from where it is clicked.
  tint2_ =
      std::make_unique<desktop_test::XEmbedTray>(env.display, env.folder, "top left horizontal");
  // tint2 takes the tray about 15 s after its start without a window manager.
  ready_ = tint2_->started() && dock_.waitForTray(60000);
  if (!ready_) std::cerr << "tint2 took no tray within 60 s: no XEmbed figures\n";
}

}  // namespace bench
