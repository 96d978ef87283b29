// PDF functions: sampled tables, exponential interpolation, stitching of
// one-input functions and the PostScript calculator. A function is loaded
// once from its dictionary or stream and evaluated many times; evaluation
// keeps no state in the object, so one function may serve several threads.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Object;

// Inputs and outputs of one function. The largest user is a DeviceN space,
// whose colorants are limited to 32 by every conforming producer; callers
// size their scratch buffers by these values.
constexpr int PDF_MAX_FUNCTION_INPUTS = 32;
constexpr int PDF_MAX_FUNCTION_OUTPUTS = 32;

// Stitching functions nested inside one another. Real files use one level
// (a stitching function over exponential ones); a function that contains
// itself stops here.
constexpr int PDF_MAX_FUNCTION_DEPTH = 16;

// Functions built by one load, sub-functions included. Gradients with a few
// hundred stops stay far below it; shared sub-functions listed many times
// over several levels would otherwise multiply without end.
constexpr int PDF_MAX_FUNCTION_NODES = 4096;

// Samples (output values) in one sampled table. The decoded data of a stream
// cannot hold more than 2^32 bytes; the bound keeps every bit offset inside
// 64-bit arithmetic and refuses Size products that overflow.
constexpr uint64_t PDF_MAX_SAMPLE_COUNT = 1ull << 32;

// Braces nested inside a calculator program. Real programs nest two or three
// if/ifelse bodies; the limit bounds parse and evaluation recursion.
constexpr int PDF_MAX_PS_NESTING = 64;

// Values on the calculator's operand stack; a push onto a full stack is
// dropped.
constexpr int PDF_PS_STACK_SIZE = 100;

enum : int {
  PDF_FUNCTION_SAMPLED = 0,
  PDF_FUNCTION_EXPONENTIAL = 2,
  PDF_FUNCTION_STITCHING = 3,
  PDF_FUNCTION_POSTSCRIPT = 4,
};

// ymin + (x - xmin) * (ymax - ymin) / (xmax - xmin); ymin when the input
// range is empty.
inline float PDF_Interpolate(float x, float xmin, float xmax, float ymin, float ymax) {
  if (xmax == xmin) return ymin;
  return ymin + (x - xmin) * (ymax - ymin) / (xmax - xmin);
}

class CPDF_Function : public CQZ_Allocated {
 public:
  // A new function owned by the caller, or null: the object is a stream
  // (its dictionary is read) or a dictionary of FunctionType 0, 2, 3 or 4
  // (missing counts as 0) with a Domain of at least one input.
  static CPDF_Function* Load(const CPDF_Object* object);
  virtual ~CPDF_Function() = default;
  CPDF_Function(const CPDF_Function&) = delete;
  CPDF_Function& operator=(const CPDF_Function&) = delete;

  // Evaluates count inputs (clamped to the Domain, the caller's array left
  // alone) into outputs, which must hold GetCountOutputs() values; the
  // results are clamped to the Range. False, outputs untouched, for a wrong
  // input count or a failing evaluation. No output is ever NaN.
  bool Call(const float* inputs, int count, float* outputs, int& output_count) const;

  int GetType() const { return type_; }
  int CountInputs() const { return inputs_; }
  int CountOutputs() const { return outputs_; }
  float GetDomain(int i) const { return domain_[i]; }
  bool HasRange() const { return range_count_ > 0; }

 protected:
  // Shared by the loads of one function tree.
  struct LoadContext {
    int depth = 0;
    int nodes = 0;
  };

  explicit CPDF_Function(int type) : type_(type) {}
  static CPDF_Function* Load(const CPDF_Object* object, LoadContext& context);

  virtual bool v_Init(const CPDF_Object* object, LoadContext& context) = 0;
  // inputs are already clamped; outputs holds CountOutputs() values.
  virtual bool v_Call(const float* inputs, float* outputs) const = 0;

  int type_;
  int inputs_ = 0;
  int outputs_ = 0;
  // Output pairs the Range gives; only those outputs are clamped.
  int range_count_ = 0;
  float domain_[2 * PDF_MAX_FUNCTION_INPUTS] = {};
  float range_[2 * PDF_MAX_FUNCTION_OUTPUTS] = {};

 private:
  bool Init(const CPDF_Object* object, LoadContext& context);
};

// FunctionType 0: a table of samples over a grid, interpolated linearly.
class CPDF_SampledFunc : public CPDF_Function {
 public:
  CPDF_SampledFunc() : CPDF_Function(PDF_FUNCTION_SAMPLED) {}
  ~CPDF_SampledFunc() override;

 protected:
  bool v_Init(const CPDF_Object* object, LoadContext& context) override;
  bool v_Call(const float* inputs, float* outputs) const override;

 private:
  struct InputInfo {
    float encode_max;
    float encode_min;
    int32_t size;
  };
  struct OutputInfo {
    float decode_max;
    float decode_min;
  };

  // The sample bits at a bit offset; bits past the data read as 0.
  uint32_t GetSample(uint64_t bit_offset) const;

  InputInfo input_info_[PDF_MAX_FUNCTION_INPUTS] = {};
  OutputInfo output_info_[PDF_MAX_FUNCTION_OUTPUTS] = {};
  uint32_t bits_per_sample_ = 0;
  uint32_t sample_max_ = 0;
  uint8_t* samples_ = nullptr;  // decoded stream data, owned
  uint32_t sample_bytes_ = 0;
};

// FunctionType 2: C0 + x^N * (C1 - C0) for one input.
class CPDF_ExpIntFunc : public CPDF_Function {
 public:
  CPDF_ExpIntFunc() : CPDF_Function(PDF_FUNCTION_EXPONENTIAL) {}

 protected:
  bool v_Init(const CPDF_Object* object, LoadContext& context) override;
  bool v_Call(const float* inputs, float* outputs) const override;

 private:
  float exponent_ = 0;
  float c0_[PDF_MAX_FUNCTION_OUTPUTS] = {};
  float c1_[PDF_MAX_FUNCTION_OUTPUTS] = {};
};

// FunctionType 3: one-input sub-functions over consecutive parts of the
// Domain.
class CPDF_StitchFunc : public CPDF_Function {
 public:
  CPDF_StitchFunc() : CPDF_Function(PDF_FUNCTION_STITCHING) {}
  ~CPDF_StitchFunc() override;

 protected:
  bool v_Init(const CPDF_Object* object, LoadContext& context) override;
  bool v_Call(const float* inputs, float* outputs) const override;

 private:
  // Every element must load and take one input.
  bool LoadFunctions(const CPDF_Array* functions, LoadContext& context);

  CQZ_TypedArray<CPDF_Function*> functions_;  // owned
  CQZ_TypedArray<float> bounds_;              // k + 1: Domain min, Bounds, Domain max
  CQZ_TypedArray<float> encode_;              // 2k
};

class CPDF_PSProc;

// FunctionType 4: a PostScript calculator program.
class CPDF_PSFunc : public CPDF_Function {
 public:
  CPDF_PSFunc() : CPDF_Function(PDF_FUNCTION_POSTSCRIPT) {}
  ~CPDF_PSFunc() override;

 protected:
  bool v_Init(const CPDF_Object* object, LoadContext& context) override;
  bool v_Call(const float* inputs, float* outputs) const override;

 private:
  CPDF_PSProc* program_ = nullptr;
};
