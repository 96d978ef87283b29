// The one object through which every stream and image format is reached:
// eleven codec modules in a fixed order. The editor shell creates it first at
// program start and destroys it last at exit; users take a module from its
// field and treat a null field as a codec that is not available.
#pragma once

#include "base/cqz_memorymanager.h"

class CQZ_BasicModule;
class CQZ_FaxModule;
class CQZ_JpegModule;
class CQZ_JpxModule;
class CQZ_Jbig2Module;
class CQZ_IccModule;
class CQZ_FlateModule;
class CQZ_PngModule;
class CQZ_GifModule;
class CQZ_BmpModule;
class CQZ_TiffModule;

class CQZ_CodecRegistry : public CQZ_Allocated {
 public:
  // Null when the record cannot be allocated; a module whose allocation
  // failed leaves its field null.
  static CQZ_CodecRegistry* Create();
  // Null is allowed.
  static void Destroy(CQZ_CodecRegistry* registry);

  // Fields in registry order; each module is owned by the registry.
  CQZ_BasicModule* basicModule = nullptr;
  CQZ_FaxModule* faxModule = nullptr;
  CQZ_JpegModule* jpegModule = nullptr;
  CQZ_JpxModule* jpxModule = nullptr;
  CQZ_Jbig2Module* jbig2Module = nullptr;
  CQZ_IccModule* iccModule = nullptr;
  CQZ_FlateModule* flateModule = nullptr;
  CQZ_PngModule* pngModule = nullptr;
  CQZ_GifModule* gifModule = nullptr;
  CQZ_BmpModule* bmpModule = nullptr;
  CQZ_TiffModule* tiffModule = nullptr;

 private:
  CQZ_CodecRegistry();
  ~CQZ_CodecRegistry();
};
