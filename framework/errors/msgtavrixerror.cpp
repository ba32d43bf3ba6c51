#include "framework/errors/error_system.h"

namespace tvx {

// Until the full report lands, framework errors take the runtime's minimal road.
void MSGTAVRIXERROR(const std::string& message, const runtime::Value& terminate) {
  runtime::frameworkError(message, !terminate.isLogical() || terminate.logical());
}

}  // namespace tvx
