// Building a new list: the lengths of its files are measured before it is
// shown. While that takes longer than half a second, the tooltip shows how far
// it got ("Adding 4 000 of 10 000 files…") and the messages that came meanwhile
// are handled, so that the icon answers clicks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sonvel {

// The lengths of `files`, in their order; none when a list chosen in the Open
// dialog meanwhile took the place of the one being built.
std::optional<std::vector<std::string>> measuredLengths(const std::vector<std::string>& files);

// A list chosen in the Open dialog took the list's place.
void listChosen();

// Whether a list is being measured now.
bool buildingList();

// Called each time the outermost measuring has ended.
void onListBuilt(void (*callback)());

// The tray's tooltip: shown at once, or, while a list's progress is shown, once
// the list is built.
void showTooltip(const std::string& tooltip);

// "Adding 4 000 of 10 000 files…", with the build's own ellipsis.
std::string progressText(std::size_t done, std::size_t total, const std::string& ellipsis);

}  // namespace sonvel
