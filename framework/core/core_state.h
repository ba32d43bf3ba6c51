// State of the form code and the dispatcher that lives beside the registry.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "framework/core/events.h"
#include "framework/core/forms.h"
#include "runtime/routines.h"

namespace tvx::detail {

struct CoreState {
  std::string eventsRoutineName = "EVENTS";
  std::optional<runtime::Action> eventsRoutine;  // resolved on first use after a change

  bool tooltipBalloon = false;
  int tooltipMaxWidth = -1;
  bool tooltipsEnabled = true;

  std::map<int, int> groupCounters;  // group number -> forms of the group still open
  std::set<int> releasedSlots;       // forms whose release action the release of all has run

  bool menuOpen = false;
  bool sessionEnding = false;  // boxes are reported, not shown (boxes.h)
  bool reportingBox = false;   // a box's report is being written to the error log
  int mdiFrameSlot = 0;        // the MDI frame form, while one exists

  FormSeams formSeams;
  DispatcherSeams dispatcherSeams;
};

// Per simulated process, like the registry.
CoreState& coreState();
void resetCoreState();

}  // namespace tvx::detail
