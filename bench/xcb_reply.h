// An xcb reply, freed when it goes out of scope.
#pragma once

#include <cstdlib>
#include <memory>

namespace bench {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r) {
  return Reply<T>(r, &std::free);
}

}  // namespace bench
