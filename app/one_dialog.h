// One dialog at a time: while the Open dialog or the About box is shown, a
// request for either of them brings the one that is shown to the front.
#pragma once

namespace sonvel {

// True when one is shown already; it has been brought to the front then.
bool dialogShownAlready();

// Marks one as shown for its life.
class ShownDialog {
 public:
  ShownDialog();
  ~ShownDialog();
  ShownDialog(const ShownDialog&) = delete;
  ShownDialog& operator=(const ShownDialog&) = delete;
};

}  // namespace sonvel
