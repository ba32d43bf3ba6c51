// The player's operations: one synchronous message to its media window each.
#include <cstdint>
#include <iterator>

#include "framework/services/player_control.h"
#include "platform/constants.h"
#include "runtime/callchain.h"

namespace tvx {
namespace {

// One table row: the message to send, how its second parameter is made and whether the answer is
// passed on. A row's place is its code minus one, so a row inserted in the middle would shift the
// later codes that the functions below use as plain numbers.
struct Operation {
  std::uint32_t message;
  enum class Param { Zero, End, Start, FileName, AskUser, Flag, Whole } param;
  bool replies;  // false: the result is 0 whatever the window answers
};

// Codes 1 to 18.
constexpr Operation kOperations[] = {
    {platform::MCI_PLAY, Operation::Param::Zero, true},
    {platform::MCI_STOP, Operation::Param::Zero, true},
    {platform::MCI_PAUSE, Operation::Param::Zero, true},
    {platform::MCI_CLOSE, Operation::Param::Zero, true},
    {platform::WM_CLOSE, Operation::Param::Zero, false},
    {platform::MCIWNDM_EJECT, Operation::Param::Zero, true},
    {platform::MCI_SEEK, Operation::Param::End, true},
    {platform::MCI_SEEK, Operation::Param::Start, true},
    {platform::MCIWNDM_OPENA, Operation::Param::FileName, true},
    {platform::MCIWNDM_OPENA, Operation::Param::AskUser, true},
    {platform::MCIWNDM_PLAYREVERSE, Operation::Param::Zero, true},
    {platform::MCI_RESUME, Operation::Param::Zero, true},
    {platform::MCIWNDM_SETREPEAT, Operation::Param::Flag, false},
    {platform::MCIWNDM_SETSPEED, Operation::Param::Whole, true},
    {platform::MCIWNDM_SETVOLUME, Operation::Param::Whole, true},
    {platform::MCIWNDM_SETZOOM, Operation::Param::Whole, false},
    {platform::MCIWNDM_GETLENGTH, Operation::Param::Zero, true},
    {platform::MCIWNDM_GETPOSITIONA, Operation::Param::Zero, true},
};

// Turns the caller's argument into the message's second parameter. Only FileName, Flag and Whole
// read the argument; the other kinds are fixed, so their callers can leave it out.
platform::LParam secondParameter(const Operation& op, const Value& argument) {
  switch (op.param) {
    case Operation::Param::Zero:
      return 0;
    case Operation::Param::End:
      return platform::MCIWND_END;
    case Operation::Param::Start:
      return platform::MCIWND_START;
    case Operation::Param::FileName:
      // The text lives in `argument` for the whole synchronous send.
      return argument.isText() ? reinterpret_cast<platform::LParam>(argument.text().c_str()) : 0;
    case Operation::Param::AskUser:
      // With the open message, -1 in place of a file name makes the media window ask the user for
      // a file.
      return -1;
    case Operation::Param::Flag:
      return argument.isTrue() ? 1 : 0;
    case Operation::Param::Whole:
      return static_cast<platform::LParam>(argument.whole());
  }
  // Not reached for the listed kinds, since each case returns.
  return 0;
}

// Looks the window up by control and form name on every call, so no handle is kept between
// operations.
std::int32_t run(const Value& control, const Value& form, int code,
                 const Value& argument = Value()) {
  return MCIFUNC(GETCONTROLHANDLE(control, form), code, argument);
}

}  // namespace

// Checks the code and the window, then sends the message of the matching row. Code 17, for
// example, picks kOperations[16], sends MCIWNDM_GETLENGTH with 0 and returns the window's answer.
std::int32_t MCIFUNC(platform::Window window, int code, const Value& argument) {
  TVX_ROUTINE("MCIFUNC");
  if (code < 1 || code > static_cast<int>(std::size(kOperations))) return 0;
  // A player whose window could not be made has no window to send to.
  if (!window) return 0;
  // Codes start at 1 and the array at 0; the range check above keeps the index within the table.
  const Operation& op = kOperations[code - 1];
  auto reply = platform::os().sendMessage(window, op.message, 0, secondParameter(op, argument));
  // The answer is narrowed to 32 bits. Rows that don't reply give 0 even if the window returned
  // something.
  return op.replies ? static_cast<std::int32_t>(reply) : 0;
}

// This and the other void functions drop MCIFUNC's result, so their callers don't learn whether
// the operation worked.
void PLAYPLAYER(const Value& c, const Value& f) { run(c, f, 1); }
void STOPPLAYER(const Value& c, const Value& f) { run(c, f, 2); }
void PAUSEPLAYER(const Value& c, const Value& f) { run(c, f, 3); }
// Closes the opened file or device but leaves the media window in place; DESTROYPLAYER closes the
// window itself.
void CLOSEPLAYER(const Value& c, const Value& f) { run(c, f, 4); }
void DESTROYPLAYER(const Value& c, const Value& f) { run(c, f, kDestroyPlayer); }
void EJECTPLAYER(const Value& c, const Value& f) { run(c, f, 6); }
void SETPLAYERPOSITIONEND(const Value& c, const Value& f) { run(c, f, 7); }
void SETPLAYERPOSITIONHOME(const Value& c, const Value& f) { run(c, f, 8); }
void OPENPLAYER(const Value& c, const Value& f, const Value& file) { run(c, f, 9, file); }
void OPENPLAYERDIALOG(const Value& c, const Value& f) { run(c, f, 10); }
void PLAYPLAYERREVERSE(const Value& c, const Value& f) { run(c, f, 11); }
void RESUMEPLAYER(const Value& c, const Value& f) { run(c, f, 12); }
// On and off share code 13. The bool becomes the argument, which the Flag kind sends as 1 or 0.
void SETPLAYERREPEATON(const Value& c, const Value& f) { run(c, f, 13, true); }
void SETPLAYERREPEATOFF(const Value& c, const Value& f) { run(c, f, 13, false); }
void SETPLAYERSPEED(const Value& c, const Value& f, const Value& speed) { run(c, f, 14, speed); }
void SETPLAYERVOLUME(const Value& c, const Value& f, const Value& volume) { run(c, f, 15, volume); }
void SETPLAYERZOOM(const Value& c, const Value& f, const Value& zoom) { run(c, f, 16, zoom); }
// The unit is the time format of the opened device, the same one GETPLAYERPOSITION uses.
std::int32_t GETPLAYERLENGTH(const Value& c, const Value& f) { return run(c, f, 17); }
std::int32_t GETPLAYERPOSITION(const Value& c, const Value& f) { return run(c, f, 18); }

}  // namespace tvx
