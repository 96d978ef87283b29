/*
 * Builds a fresh document in memory, copies the chosen pages into it and writes the result. Info
 * and catalog are prepared before the copy, because the copier leads page-tree references to the
 * target's Pages root. The path is handed on only after the copy has succeeded, so an earlier
 * failure leaves an existing file untouched.
 */
#include "editor/services/pages/kwe_pageexport.h"

#include <cstdio>
#include <memory>

#include "base/iqz_os.h"
#include "editor/services/pages/ckwe_pagecopier.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_filewriter.h"

namespace {

// The Producer of exported files.
constexpr char kExportProducer[] = "Pagewright 2.2 - Zelto Software";

}  // namespace

CQZ_String8 KWE_WithPdfExtension(const CQZ_String8& path) {
  int32_t length = path.GetLength();
  // The length test comes first because a shorter path has no four characters to compare; ".pdf"
  // alone counts as having the extension.
  if (length >= 4 && path.Right(4).EqualNoCase(".pdf")) return path;
  CQZ_String8 with_extension(path);
  with_extension += ".pdf";
  return with_extension;
}

CQZ_String8 KWE_FormatPdfDate(const QZ_LocalTime& time) {
  char text[40];
  // Zero padding keeps every field at its fixed place: 7 March 2024, 9:05:02 gives
  // "D:20240307090502". No time zone is written.
  std::snprintf(text, sizeof(text), "D:%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return CQZ_String8(text);
}

bool KWE_InitExportDocument(CPDF_Document* source, CPDF_Document* target,
                            const QZ_LocalTime& now) {
  if (!source || !target) return false;
  CPDF_Dictionary* root = target->GetRoot();
  CPDF_Dictionary* info = target->GetInfo();
  if (!root || !info) return false;
  info->SetAtString("Producer", kExportProducer);
  CPDF_Dictionary* source_info = source->GetInfo();
  if (source_info && source_info->KeyExist("Author"))
    info->SetAtString("Author", source_info->GetString("Author"));
  CQZ_String8 date = KWE_FormatPdfDate(now);
  info->SetAtString("CreationDate", date);
  info->SetAtString("ModDate", date);
  root->SetAtName("Type", "Catalog");
  // Without a Pages dictionary the copier would find no counterpart for page-tree references, so
  // the export stops here.
  return root->GetDict("Pages") != nullptr;
}

KWE_ExportResult KWE_ExportPages(CPDF_Document* source, const CQZ_TypedArray<int32_t>& pages,
                                 const CQZ_String8& path) {
  if (!source) return KWE_ExportResult::kNoDocument;
  std::unique_ptr<CPDF_Document> target(new CPDF_Document(nullptr));
  if (!target) return KWE_ExportResult::kCreationFailed;
  target->CreateNewDoc();
  QZ_LocalTime now = {};
  QZ_GetOS()->GetLocalTime(&now);
  if (!KWE_InitExportDocument(source, target.get(), now)) return KWE_ExportResult::kCreationFailed;

  CQZ_TypedArray<int32_t> indices;
  for (int32_t i = 0; i < pages.GetSize(); ++i) {
    // The list counts pages from 1, the copier from 0: pages 3, 1 become indices 2, 0.
    if (!indices.Add(pages[i] - 1)) return KWE_ExportResult::kCreationFailed;
  }
  // Declared after the target, so it is destroyed before it; the copier needs both documents
  // alive.
  CKWE_PageCopier copier(source, target.get(), KWE_PageCopyMode::kExport);
  if (!copier.CopyPages(indices, 0)) return KWE_ExportResult::kCreationFailed;
  CPDF_FileWriter writer(target.get());
  return writer.WriteToFile(path, 0) ? KWE_ExportResult::kDone : KWE_ExportResult::kCreationFailed;
}
