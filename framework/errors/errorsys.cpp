// Start-up of the error system: it comes before everything else of the program.
#include "framework/core/registry.h"
#include "framework/errors/error_state.h"
#include "framework/errors/error_system.h"
#include "framework/services/shell.h"

namespace tvx {

void ERRORSYS() {
  runtime::setErrorHandler(DEFERROR);
  runtime::setFrameworkErrorHandler(
      // The runtime has recorded the line of the failure already.
      [](const std::string& message, bool terminate) {
        errors::reportFrameworkError(message, terminate);
      });
  runtime::setInternalErrorLog(CFILEPATH(GETEXEFILENAME()) + pathRules().separator() + "error.log",
                               TAVRIXVERSION());
  INIT();
}

}  // namespace tvx
