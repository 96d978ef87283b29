// libFuzzer entry of the PostScript calculator: the input is the program
// text of a type 4 function, parsed and run on a few operand stacks.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pdf/function/cpdf_psengine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  std::unique_ptr<CPDF_PSProc> program(CPDF_PSEngine::ParseProgram(
      CQZ_String8View(reinterpret_cast<const char*>(data), int32_t(size))));
  if (!program) return 0;
  static const float kOperands[][3] = {{0, 0, 0}, {0.5f, 1, -1}, {1e30f, -1e30f, 3}};
  for (const auto& operands : kOperands) {
    CPDF_PSEngine engine;
    for (float operand : operands) engine.Push(operand);
    program->Execute(engine);
  }
  return 0;
}
