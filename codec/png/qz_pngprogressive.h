// The progressive (push) decoder of CQZ_PngModule: libpng is fed whatever
// input arrives and calls back with the header and each decoded row.
#pragma once

#include <cstdint>

#include "codec/png/cqz_pngmodule.h"
#include "codec/png/qz_pnglib.h"

struct QZ_PngProgressive : public CQZ_Allocated {
  png_structp png = nullptr;
  png_infop info = nullptr;
  CQZ_PngModule* module = nullptr;
  void* clientContext = nullptr;
  CQZ_PngModule::HeaderCallback header = nullptr;
  CQZ_PngModule::RowBufferCallback rowBuffer = nullptr;
  CQZ_PngModule::RowDoneCallback rowDone = nullptr;

  ~QZ_PngProgressive() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

QZ_PngProgressive* QZ_PngStartProgressive(CQZ_PngModule* module, void* clientContext);
bool QZ_PngInputProgressive(QZ_PngProgressive* context, const uint8_t* data, uint32_t size);
