// Which entries of resource category dictionaries (Font, XObject, ...)
// content really names: page content, form XObjects and tiling patterns
// drawn from it, soft-mask groups of its graphic states, Type 3 glyphs, and
// annotation appearances, each read with the resources it takes names from
// (its own, or the page's when it has none). Names are kept per category
// dictionary, since one such dictionary may serve several resource
// dictionaries; the interactive form's default resources keep every entry.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_stringmap.h"
#include "base/cqz_string8view.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Stream;

// Levels of forms, patterns, groups and glyph procedures followed below a
// page: real files nest a few; the limit bounds hostile chains.
constexpr int32_t KWE_MAX_RESOURCE_USE_DEPTH = 32;

class CKWE_ResourceUse : public CQZ_Allocated {
 public:
  CKWE_ResourceUse() = default;
  ~CKWE_ResourceUse();
  CKWE_ResourceUse(const CKWE_ResourceUse&) = delete;
  CKWE_ResourceUse& operator=(const CKWE_ResourceUse&) = delete;

  // Reads one page; resources is the dictionary its content names from.
  // The first call also protects the document's form resources.
  void ScanPage(CPDF_Document* document, CPDF_Dictionary* page, CPDF_Dictionary* resources);

  // Whether content may name the entry of the category dictionary. A
  // category of resources whose content could not be read keeps every
  // entry, as do those of the form's default resources.
  bool IsUsed(const CPDF_Dictionary* category, CQZ_String8View name) const;

 private:
  // Content to read: one stream, or a page's Contents array read as one
  // stream (a token may run across its parts).
  struct Work {
    CPDF_Object* content;
    CPDF_Dictionary* resources;
    int32_t depth;
  };
  class NameSet;

  void Enqueue(CPDF_Object* content, CPDF_Dictionary* inherited, int32_t depth);
  void EnqueueAppearances(CPDF_Dictionary* page, CPDF_Dictionary* resources);
  void KeepFormResources(CPDF_Document* document);
  void KeepAllOf(CPDF_Dictionary* resources);
  void RunQueue();
  void ScanStream(const Work& work);
  void FollowNamedContent(const NameSet& names, const Work& work);
  NameSet* NamesOf(const CPDF_Dictionary* category);

  CQZ_PtrMap names_;      // category dictionary -> NameSet*
  CQZ_PtrMap unknown_;    // category dictionaries that keep every entry
  CQZ_StringMap scanned_;  // "content:resources" already read
  CQZ_TypedArray<Work> queue_;
  bool form_resources_kept_ = false;
};
