// What the renderer keeps per document beyond one pass: a glyph-cache
// manager of the document's own fonts, the Type 3 glyph caches and the
// tables of the transfer functions its graphic states use.
#pragma once

#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_Font;
class CPDF_Function;
class CPDF_Object;
class CPDF_Type3Cache;
class CQZ_GlyphCacheMgr;

// f(x) x 255 rounded half away from zero, within 0..255 (0 when the
// function fails).
uint8_t PDF_SampleFunctionByte(const CPDF_Function* function, float x);
// table[i] = f(i / 255) as a byte, for the 256 input bytes.
void PDF_SampleTransferTable(const CPDF_Function* function, uint8_t table[256]);

// A transfer function sampled at the 256 input bytes, one table per channel.
struct CPDF_TransferFunc : CQZ_Allocated {
  uint8_t samples[3][256];  // red, green, blue
  int32_t identity = 1;     // 1 when every table maps each byte to itself

  // The colour reference (0x00BBGGRR) with each channel mapped.
  uint32_t TranslateColorRef(uint32_t colorref) const;
};

class CPDF_DocRenderData : public CQZ_Allocated {
 public:
  CPDF_DocRenderData();
  ~CPDF_DocRenderData();
  CPDF_DocRenderData(const CPDF_DocRenderData&) = delete;
  CPDF_DocRenderData& operator=(const CPDF_DocRenderData&) = delete;

  // Null when the manager could not be made.
  CQZ_GlyphCacheMgr* GetGlyphCacheMgr() const { return glyph_caches_; }
  // The font's Type 3 cache, made on first use; owned here. Null only when
  // memory runs out.
  CPDF_Type3Cache* GetFontEntry(CPDF_Font* font);
  // The sampled transfer function of a graphic state's TR value, made on
  // first use; owned here. Null for null, for a value that is not one
  // function or an array of at least three, and when a function fails to
  // load (so Identity and other names give null; a failure is remembered).
  CPDF_TransferFunc* GetTransferFunc(CPDF_Object* object);
  // Guards the Type 3 caches' insides for the renderers of every thread.
  CQZ_Lock* GetLock() { return &lock_; }

 private:
  CQZ_Lock lock_;
  CQZ_GlyphCacheMgr* glyph_caches_;
  CQZ_PtrMap type3_caches_;  // CPDF_Font* -> CPDF_Type3Cache*
  CQZ_PtrMap transfers_;     // transfer-function object -> CPDF_TransferFunc*
};
