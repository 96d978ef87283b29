/*
 * Builds the codec modules together with the registry and deletes them with it. The constructor
 * and destructor are private, so a registry is made and ended through Create and Destroy. The
 * module headers are needed here because new and delete require the complete types.
 */
#include "codec/cqz_codecregistry.h"

#include "codec/basic/cqz_basicmodule.h"
#include "codec/bmp/cqz_bmpmodule.h"
#include "codec/fax/cqz_faxmodule.h"
#include "codec/flate/cqz_flatemodule.h"
#include "codec/gif/cqz_gifmodule.h"
#include "codec/icc/cqz_iccmodule.h"
#include "codec/jbig2/cqz_jbig2module.h"
#include "codec/jpeg/cqz_jpegmodule.h"
#include "codec/jpx/cqz_jpxmodule.h"
#include "codec/png/cqz_pngmodule.h"
#include "codec/tiff/cqz_tiffmodule.h"

CQZ_CodecRegistry* CQZ_CodecRegistry::Create() { return new CQZ_CodecRegistry; }

void CQZ_CodecRegistry::Destroy(CQZ_CodecRegistry* registry) { delete registry; }

CQZ_CodecRegistry::CQZ_CodecRegistry()
    : basicModule(new CQZ_BasicModule),
      faxModule(new CQZ_FaxModule),
      jpegModule(new CQZ_JpegModule),
      jpxModule(new CQZ_JpxModule),
      jbig2Module(new CQZ_Jbig2Module),
      iccModule(new CQZ_IccModule),
      flateModule(new CQZ_FlateModule),
      pngModule(new CQZ_PngModule),
      gifModule(new CQZ_GifModule),
      bmpModule(new CQZ_BmpModule),
      tiffModule(new CQZ_TiffModule) {}

CQZ_CodecRegistry::~CQZ_CodecRegistry() {
  // Deleting null does nothing, so a module that was not allocated needs no test. Modules go in
  // creation order, so a destructor must not use a module listed before its own.
  delete basicModule;
  delete faxModule;
  delete jpegModule;
  delete jpxModule;
  delete jbig2Module;
  delete iccModule;
  delete flateModule;
  delete pngModule;
  delete gifModule;
  delete bmpModule;
  delete tiffModule;
}
