// The framework's message tables. English only; there is no choice of language.
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/core/registry.h"

namespace tvx {
namespace {

// The components behind these tables (browse, record editing, reports) are not part
// of this framework build; each table keeps its size and its first text so that
// code indexing into them finds an entry, and the other entries stay empty.
std::vector<std::string> table(std::size_t size, std::string first) {
  std::vector<std::string> texts(size);
  texts[0] = std::move(first);
  return texts;
}

}  // namespace

void INITMESSAGES() {
  auto& sys = registry();
  sys.WindowMessages = {
      "Are you sure ?",
      "Close Window",
      "Close not allowed",
      "Program Already Running",
      "Edit",
      "Ok",
      "Cancel",
      "Apply",
      "Pag.",
  };
  sys.FrameworkErrorTexts = {
      "Window: ",
      " is not defined. Program terminated",
      "Tavrix Error",
      "Control: ",
      " Of ",
      " Already defined. Program terminated",
      "Browse: Type Not Allowed. Program terminated",
      "Browse: Append Clause Can't Be Used With Fields Not Belonging To Browse WorkArea.",
      "Record Is Being Edited By Another User",
      "Warning",
      "Invalid Entry",
  };
  sys.OtherMessageTables = {
      table(4, "Append"),                               // browse append/edit captions
      table(2, "Are you sure ?"),                       // browse delete confirmation
      table(6, "\rDelete record\r"),                    // record-editing messages
      table(23, "Record"),                              // record-editing labels
      table(17, "Close"),                               // record-editing buttons
      table(5, "EDIT, workarea name missing"),          // record-editing errors
      table(12, "&Close"),                              // extended record-editing buttons
      table(32, "None"),                                // extended record-editing labels
      table(42, "\r\nCan't find an active area.\r\n"),  // extended record-editing messages
  };
}

}  // namespace tvx
