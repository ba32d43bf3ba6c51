// The player control: a hidden media window that opens one file.
#pragma once

#include <cstdint>
#include <span>

#include "framework/core/registry.h"

namespace tvx {

// Arguments of one DEFINEPLAYER call, numbered by position. Members left out stay default Values;
// the flags are tested for truth, and the geometry is read as whole numbers.
struct PlayerDefinition {
  Value name{};              // 1
  // Ignored while a form definition is open; the player then goes on that form.
  Value form{};              // 2
  // Anything but text creates the window without a file.
  Value file{};              // 3
  Value col{};               // 4
  Value row{};               // 5
  Value width{};             // 6
  Value height{};            // 7
  // First of ten flags in a row. DEFINEPLAYER passes them on in this same order.
  Value noAutoSizeWindow{};  // 8
  Value noAutoSizeMovie{};   // 9
  Value noErrorDialog{};     // 10
  Value noMenu{};            // 11
  Value noOpen{};            // 12
  Value noPlaybar{};         // 13
  Value showAll{};           // 14
  Value showMode{};          // 15
  Value showName{};          // 16
  Value showPos{};           // 17
  // Only stored in the control's details; the media window never receives it.
  Value helpId{};            // 18
};

void DEFINEPLAYER(const PlayerDefinition& definition);
// Returns an empty Window after telling the user about a failure, so callers must be ready for
// one.
platform::Window INITPLAYER(platform::Window parent, const Value& file, const Value& col,
                            const Value& row, const Value& width, const Value& height,
                            std::span<const Value> flags);
// Views the list as a span without copying it, then runs the same code as the overload above.
inline platform::Window INITPLAYER(platform::Window parent, const Value& file, const Value& col,
                                   const Value& row, const Value& width, const Value& height,
                                   const runtime::List& flags) {
  return INITPLAYER(parent, file, col, row, width, height, std::span<const Value>(flags));
}
// The result is 0 for a code outside 1 to 18, for an empty window and for operations without a
// reply, so 0 alone doesn't tell these cases apart.
std::int32_t MCIFUNC(platform::Window window, int code, const Value& argument = Value());
// MCIFUNC's code that closes the player's window (DESTROYPLAYER).
inline constexpr int kDestroyPlayer = 5;

void PLAYPLAYER(const Value& control, const Value& form);
void STOPPLAYER(const Value& control, const Value& form);
void PAUSEPLAYER(const Value& control, const Value& form);
void CLOSEPLAYER(const Value& control, const Value& form);
void DESTROYPLAYER(const Value& control, const Value& form);
void EJECTPLAYER(const Value& control, const Value& form);
void SETPLAYERPOSITIONEND(const Value& control, const Value& form);
void SETPLAYERPOSITIONHOME(const Value& control, const Value& form);
void OPENPLAYER(const Value& control, const Value& form, const Value& file);
void OPENPLAYERDIALOG(const Value& control, const Value& form);
void PLAYPLAYERREVERSE(const Value& control, const Value& form);
void RESUMEPLAYER(const Value& control, const Value& form);
void SETPLAYERREPEATON(const Value& control, const Value& form);
void SETPLAYERREPEATOFF(const Value& control, const Value& form);
void SETPLAYERSPEED(const Value& control, const Value& form, const Value& speed);
void SETPLAYERVOLUME(const Value& control, const Value& form, const Value& volume);
void SETPLAYERZOOM(const Value& control, const Value& form, const Value& zoom);
std::int32_t GETPLAYERLENGTH(const Value& control, const Value& form);
std::int32_t GETPLAYERPOSITION(const Value& control, const Value& form);

}  // namespace tvx
