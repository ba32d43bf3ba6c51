/*
 * Words the message for a playlist that could not be saved and shows it as a warning, on the
 * console as well as in a box.
 */
#include "app/save_failure.h"

#include "framework/core/boxes.h"
#include "platform/constants.h"

namespace sonvel {

std::string saveFailureText(const std::string& file, const std::string& reason) {
  return "The playlist could not be saved to " + file + ": " + reason + ".";
}

void tellSaveFailure(const std::string& file, const std::string& reason) {
  tvx::showBox(platform::Window(), saveFailureText(file, reason), "Sonvel",
               platform::MB_ICONWARNING, {.alsoOnConsole = true});
}

}  // namespace sonvel
