// Property and method access by name: SETPROPERTY, GETPROPERTY, DOMETHOD.
#pragma once

#include "framework/core/registry.h"

namespace tvx {

// The arguments as the caller passed them; their count chooses the call shape.
void SETPROPERTY(const runtime::Args& args);
Value GETPROPERTY(const runtime::Args& args);
void DOMETHOD(const runtime::Args& args);

template <class... A>
void SETPROPERTY(const A&... a) {
  SETPROPERTY(runtime::Args{Value(a)...});
}
template <class... A>
Value GETPROPERTY(const A&... a) {
  return GETPROPERTY(runtime::Args{Value(a)...});
}
template <class... A>
void DOMETHOD(const A&... a) {
  DOMETHOD(runtime::Args{Value(a)...});
}

// The control-release routine behind a control's "Release" method.
void RELEASECONTROL(const Value& control, const Value& form);
// Closes a control window (WM_SYSCOMMAND with SC_CLOSE).
void RELEASECONTROL(platform::Window window);
void ERASECONTROL(int slot, int formSlot);

}  // namespace tvx
