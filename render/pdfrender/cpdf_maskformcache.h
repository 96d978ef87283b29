// The parsed groups of one page's soft masks: every object a mask covers
// renders the mask's group again, so the group is parsed on its first use
// and kept for the page's other objects and later paints. Owned by the
// page's render cache and released with it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Form;
class CPDF_Stream;

// Mask groups one page keeps parsed at most, and the page objects (those of
// nested forms included) they hold together: real pages use a handful of
// masks of a few objects each; beyond the limits a mask is parsed at each
// use, so a page of endless masks holds no more than it did.
constexpr int32_t PDF_PAGE_MASK_FORMS = 256;
constexpr int64_t PDF_PAGE_MASK_FORM_OBJECTS = int64_t(1) << 18;

class CPDF_MaskFormCache : public CQZ_Allocated {
 public:
  CPDF_MaskFormCache() = default;
  ~CPDF_MaskFormCache() { Clear(); }
  CPDF_MaskFormCache(const CPDF_MaskFormCache&) = delete;
  CPDF_MaskFormCache& operator=(const CPDF_MaskFormCache&) = delete;

  // The group's content parsed with the page resources: the form kept from
  // an earlier call, or parsed now and kept while the limits allow, else
  // handed to the caller through uncached. Borrowed from the cache until
  // Clear; null when memory runs out.
  CPDF_Form* GetForm(CPDF_Document* document, CPDF_Dictionary* page_resources, CPDF_Stream* group,
                     std::unique_ptr<CPDF_Form>& uncached);
  void Clear();

  // Groups parsed since the cache was made, kept or not (for tests).
  int32_t CountParses() const { return parses_; }

 private:
  // Takes the form from its holder when the limits allow.
  void Keep(std::unique_ptr<CPDF_Form>& form);

  CQZ_PtrMap forms_;  // group stream -> CPDF_Form*
  int64_t objects_ = 0;
  int32_t parses_ = 0;
};
