/*
 * Supplies the program's version text as one fixed built-in string.
 */
#include "framework/errors/error_system.h"

namespace tvx {

std::string TAVRIXVERSION() { return "Brenmar Tavrix 1.9 Plenar Edition (Build 90) - 2010.11.17"; }

}  // namespace tvx
