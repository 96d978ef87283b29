// The engine root of a fuzz target: started on the first input and kept for
// the life of the process, as the program keeps it, so that every input
// meets the same codec registry, page module and font globals.
#pragma once

#include "tests/support/engine_root.h"

namespace test_support {

inline void StartFuzzEngine() {
  static EngineRoot* root = [] {
    EngineRoot* started = new EngineRoot;
    started->Start(true);
    return started;
  }();
  (void)root;
}

}  // namespace test_support
