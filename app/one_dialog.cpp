/*
 * Keeps a per-process count of dialogs on show, which ShownDialog raises and its destructor
 * lowers. Ask dialogShownAlready before creating a ShownDialog, or it finds the caller's own mark.
 */
#include "app/one_dialog.h"

#include "platform/platform.h"
#include "runtime/process.h"

namespace sonvel {
namespace {

struct Shown {
  int count = 0;
};

Shown& shown() { return runtime::processLocal<Shown>(); }

}  // namespace

bool dialogShownAlready() {
  if (shown().count == 0) return false;
  platform::os().bringDialogToFront();
  return true;
}

ShownDialog::ShownDialog() { ++shown().count; }
ShownDialog::~ShownDialog() { --shown().count; }

}  // namespace sonvel
