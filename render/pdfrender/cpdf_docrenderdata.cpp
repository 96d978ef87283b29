#include "render/pdfrender/cpdf_docrenderdata.h"

#include "base/qz_round.h"
#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_object.h"
#include "render/font/cqz_glyphcache.h"
#include "render/pdfrender/cpdf_type3cache.h"

namespace {

// The channels of a transfer function: one function for all three, or one
// each for red, green and blue.
constexpr int kChannels = 3;
// 1 / 255 as the tables are sampled.
constexpr float kByteToUnit = 0.003921569f;

// Loads one function or the first three of an array into functions; the
// count loaded, 0 when any load fails (the loaded ones are freed).
int LoadTransferFunctions(CPDF_Object* object, CPDF_Function* functions[kChannels]) {
  CPDF_Object* direct = object->GetDirect();
  if (!direct) return 0;
  if (direct->GetType() != PDF_OBJECT_ARRAY) {
    functions[0] = CPDF_Function::Load(direct);
    return functions[0] ? 1 : 0;
  }
  const CPDF_Array* array = static_cast<const CPDF_Array*>(direct);
  if (array->GetCount() < kChannels) return 0;
  for (int i = 0; i < kChannels; ++i) {
    functions[i] = CPDF_Function::Load(array->GetElementValue(i));
    if (functions[i]) continue;
    for (int j = 0; j < i; ++j) delete functions[j];
    return 0;
  }
  return kChannels;
}

}  // namespace

// Functions without a Range may answer outside 0..1: kept within a byte.
uint8_t PDF_SampleFunctionByte(const CPDF_Function* function, float x) {
  float output[PDF_MAX_FUNCTION_OUTPUTS] = {};
  int count = 0;
  if (function->CountOutputs() > PDF_MAX_FUNCTION_OUTPUTS ||
      !function->Call(&x, 1, output, count) || count < 1)
    return 0;
  int32_t value = QZ_Round(output[0] * 255);
  return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

void PDF_SampleTransferTable(const CPDF_Function* function, uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = PDF_SampleFunctionByte(function, float(i) * kByteToUnit);
}

uint32_t CPDF_TransferFunc::TranslateColorRef(uint32_t colorref) const {
  return uint32_t(samples[0][colorref & 0xFF]) | uint32_t(samples[1][(colorref >> 8) & 0xFF]) << 8 |
         uint32_t(samples[2][(colorref >> 16) & 0xFF]) << 16;
}

CPDF_DocRenderData::CPDF_DocRenderData() : glyph_caches_(new CQZ_GlyphCacheMgr) {}

CPDF_DocRenderData::~CPDF_DocRenderData() {
  void* position = type3_caches_.GetStartPosition();
  while (position) {
    void *key, *value;
    type3_caches_.GetNextAssoc(position, key, value);
    delete static_cast<CPDF_Type3Cache*>(value);
  }
  position = transfers_.GetStartPosition();
  while (position) {
    void *key, *value;
    transfers_.GetNextAssoc(position, key, value);
    delete static_cast<CPDF_TransferFunc*>(value);
  }
  transfers_.RemoveAll();
  delete glyph_caches_;
}

CPDF_Type3Cache* CPDF_DocRenderData::GetFontEntry(CPDF_Font* font) {
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (type3_caches_.Lookup(font, value)) return static_cast<CPDF_Type3Cache*>(value);
  CPDF_Type3Cache* cache = new CPDF_Type3Cache(font, &lock_);
  if (cache && !type3_caches_.SetAt(font, cache)) {
    delete cache;
    return nullptr;
  }
  return cache;
}

CPDF_TransferFunc* CPDF_DocRenderData::GetTransferFunc(CPDF_Object* object) {
  if (!object) return nullptr;
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (transfers_.Lookup(object, value)) return static_cast<CPDF_TransferFunc*>(value);
  CPDF_Function* functions[kChannels] = {};
  int count = LoadTransferFunctions(object, functions);
  if (!count) {
    // Remembered, so a value that fails is not parsed again for every colour.
    transfers_.SetAt(object, nullptr);
    return nullptr;
  }
  CPDF_TransferFunc* table = new CPDF_TransferFunc;
  if (table && !transfers_.SetAt(object, table)) {
    delete table;
    table = nullptr;
  }
  for (int i = 0; table && i < 256; ++i) {
    float x = float(i) * kByteToUnit;
    for (int k = 0; k < kChannels; ++k) {
      uint8_t y = PDF_SampleFunctionByte(functions[count == 1 ? 0 : k], x);
      table->samples[k][i] = y;
      if (y != i) table->identity = 0;
    }
  }
  for (int i = 0; i < count; ++i) delete functions[i];
  return table;
}
