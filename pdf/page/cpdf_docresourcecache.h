// The resources of one document, each made once per PDF object and shared by
// every page, the renderer and the editor until the document closes: fonts,
// colour spaces, patterns and shadings, ICC profiles and font files. The display and
// the print worker share it, so every entry is looked up and filled under the
// document's lock (its object store's), which creation holds throughout.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_ColorSpace;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;
class CPDF_IccProfile;
class CPDF_Image;
class CPDF_Object;
class CPDF_Pattern;
class CPDF_Stream;
class CPDF_StreamReader;
class CQZ_Lock;

class CPDF_DocResourceCache : public CQZ_Allocated {
 public:
  explicit CPDF_DocResourceCache(CPDF_Document* document);
  // Fonts and patterns go before the colour spaces and font files they
  // point to.
  ~CPDF_DocResourceCache();
  CPDF_DocResourceCache(const CPDF_DocResourceCache&) = delete;
  CPDF_DocResourceCache& operator=(const CPDF_DocResourceCache&) = delete;

  // Every loader returns a pointer the cache owns, valid while the document
  // lives, or null. Failures are not cached, so a later call tries again.

  CPDF_Font* LoadFont(CPDF_Dictionary* font_dict);
  // The first loaded font the predicate accepts, borrowed; null when none
  // does. The predicate runs under the document's lock.
  CPDF_Font* FindLoadedFont(bool (*accept)(CPDF_Font* font, const void* context),
                            const void* context);
  // A name or a one-element array gives a stock space (not cached); a longer
  // array is loaded once.
  CPDF_ColorSpace* LoadColorSpace(const CPDF_Object* object);
  // A pattern by its PatternType, or with is_shading a shading used
  // directly; one map serves both, so the first kind made wins.
  CPDF_Pattern* LoadPattern(const CPDF_Object* object, bool is_shading);
  // Deletes the pattern made for the object, so that the object can be
  // destroyed without a dangling key (a new object at the same address
  // would otherwise find the old pattern); the next LoadPattern of the
  // object makes a new one. Nothing when none was made. The caller sees to
  // it that no page object still holds the pattern.
  void DropPattern(const CPDF_Object* object);
  CPDF_IccProfile* LoadIccProfile(const CPDF_Stream* stream, int components);
  // An image XObject shared by object number; a stream without one (direct)
  // gives a new image that its image object releases.
  CPDF_Image* LoadImage(CPDF_Stream* stream);
  // The decoded font program; cached even when decoding gave nothing.
  CPDF_StreamReader* LoadFontFile(const CPDF_Stream* stream);

 private:
  CPDF_ColorSpace* CreateColorSpace(const CPDF_Object* object);
  CPDF_Pattern* CreatePattern(const CPDF_Object* object, bool is_shading);

  CPDF_Document* document_;
  CQZ_Lock* lock_;
  // Colour-space loads in progress inside one another through this cache:
  // an Indexed or Pattern space whose base leads back to itself stops at
  // PDF_MAX_COLORSPACE_DEPTH.
  int colorspace_nesting_ = 0;
  CQZ_PtrMap fonts_;         // font dictionary -> CPDF_Font
  CQZ_PtrMap colorspaces_;   // array -> CPDF_ColorSpace
  CQZ_PtrMap patterns_;      // pattern or shading object -> CPDF_Pattern
  CQZ_PtrMap images_;        // object number -> CPDF_Image
  CQZ_PtrMap icc_profiles_;  // stream -> CPDF_IccProfile
  CQZ_PtrMap font_files_;    // stream -> CPDF_StreamReader
};
