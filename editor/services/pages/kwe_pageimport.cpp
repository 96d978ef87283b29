/*
 * Checks a candidate source file and copies pages from an already loaded source into the open
 * document. The check goes from readable to parsable to having pages to permitted, and the first
 * test that fails decides the result. The copy itself, with its rollback, is left to the page
 * copier in import mode.
 */
#include "editor/services/pages/kwe_pageimport.h"

#include "base/iqz_os.h"
#include "editor/services/pages/ckwe_pagecopier.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

bool CanRead(const CQZ_String8& path) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  delete file;
  return file != nullptr;
}

}  // namespace

KWE_ImportSourceCheck KWE_CheckImportSource(const CQZ_String8& path, int32_t& page_count) {
  // Cleared first, so every refusal leaves 0 in it.
  page_count = 0;
  if (!CanRead(path)) return KWE_ImportSourceCheck::kUnreadable;
  CPDF_Parser parser;
  if (parser.StartParse(path) != PDF_PARSE_SUCCESS) return KWE_ImportSourceCheck::kBroken;
  CPDF_Document* document = parser.GetDocument();
  CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  CPDF_Dictionary* tree = root ? root->GetDict("Pages") : nullptr;
  int32_t count = tree ? tree->GetInteger("Count") : 0;
  if (count <= 0 || document->GetPageCount() <= 0) return KWE_ImportSourceCheck::kBroken;
  // One bit of the mask is enough: 0x10 or 0x200 alone passes, and only a source with both clear
  // is refused.
  if ((document->GetUserPermissions() & KWE_IMPORT_PERMISSION_MASK) == 0)
    return KWE_ImportSourceCheck::kNotPermitted;
  // The pages the tree really leads to, so a Count that overstates them
  // never offers pages that cannot be copied.
  page_count = document->GetPageCount() < count ? document->GetPageCount() : count;
  return KWE_ImportSourceCheck::kAccepted;
}

bool KWE_ImportPages(CPDF_Document* source, const CQZ_TypedArray<int32_t>& pages,
                     CPDF_Document* target, int32_t target_index) {
  // An index equal to the page count is valid and puts the copies after the last page.
  if (!source || !target || target_index < 0 || target_index > target->GetPageCount())
    return false;
  CQZ_TypedArray<int32_t> indices;
  for (int32_t i = 0; i < pages.GetSize(); ++i) {
    if (!indices.Add(pages[i] - 1)) return false;
  }
  CKWE_PageCopier copier(source, target, KWE_PageCopyMode::kImport);
  return copier.CopyPages(indices, target_index);
}
