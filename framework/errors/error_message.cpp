/*
 * Builds the one-line text of an error record for the log and the box, with question marks for a
 * missing subsystem or subcode.
 */
#include "framework/errors/error_system.h"

namespace tvx {

std::string ERRORMESSAGE(const runtime::ErrorRecord& record) {
  std::string text = record.severity > 1 ? "Error" : "Warning";
  text += ' ';
  text += record.subsystem.value_or("???");
  text += record.subCode ? "/" + std::to_string(*record.subCode) : "/???";
  if (record.description) text += "  " + *record.description;
  // The file name wins: the operation is shown only when there is none.
  if (!record.fileName.empty()) {
    text += ": " + record.fileName;
  } else if (!record.operation.empty()) {
    text += ": " + record.operation;
  }
  if (record.osCode != 0) text += " (DOS Error " + std::to_string(record.osCode) + ")";
  return text;
}

}  // namespace tvx
