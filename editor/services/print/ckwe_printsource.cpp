/*
 * Gives printing its pages from a document, either attached from outside or opened here with a
 * parser this object owns. Both ways meet in BindDocument, which measures each page in advance;
 * GetPage loads and parses a page when first asked and keeps it. The cached pages use the loader
 * and the document, so Close drops them before it deletes the parser. One mutex guards the page
 * cache.
 */
#include "editor/services/print/ckwe_printsource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/services/print/kwe_printstrings.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/security/cpdf_securityhandler.h"

namespace {

// US Letter, the size of a page that gives no usable box.
constexpr float kDefaultWidth = 612;
constexpr float kDefaultHeight = 792;
// The user-permission bit that allows printing.
constexpr uint32_t kPermissionPrint = 4;

// The key in the page or the nearest Parent holding it; the walk stops at
// the page tree's depth limit, so a Parent loop cannot hold it.
const CPDF_Object* InheritedValue(const CPDF_Dictionary* page, const char* key) {
  const CPDF_Dictionary* node = page;
  for (int depth = 0; node && depth < PDF_MAX_PAGE_ATTR_DEPTH; ++depth) {
    if (const CPDF_Object* value = node->GetElementValue(key)) return value;
    node = node->GetDict("Parent");
  }
  return nullptr;
}

struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
};

bool ReadBox(const CPDF_Object* object, Box* box) {
  const CPDF_Array* array = object ? object->AsArray() : nullptr;
  if (!array) return false;
  box->left = array->GetNumber(0);
  box->bottom = array->GetNumber(1);
  box->right = array->GetNumber(2);
  box->top = array->GetNumber(3);
  return true;
}

}  // namespace

void KWE_MeasurePrintPage(const CPDF_Dictionary* page, float* width, float* height) {
  *width = kDefaultWidth;
  *height = kDefaultHeight;
  if (!page) return;
  const CPDF_Object* rotate = InheritedValue(page, "Rotate");
  // Whole quarter turns, brought into 0 to 3: -90 gives -1, then 3; 450 gives 5, then 1.
  int rotation = (rotate ? rotate->GetInteger() / 90 : 0) % 4;
  if (rotation < 0) rotation += 4;

  const CPDF_Object* media_object = InheritedValue(page, "MediaBox");
  const CPDF_Object* crop_object = InheritedValue(page, "CropBox");
  Box media, crop, box;
  const bool has_media = ReadBox(media_object, &media);
  const bool has_crop = ReadBox(crop_object, &crop);
  // Where both boxes exist only their overlap counts: a media box 612 wide cropped from 10 to 600
  // measures 590.
  if (has_media && has_crop && media_object != crop_object) {
    box.left = std::max(media.left, crop.left);
    box.bottom = std::max(media.bottom, crop.bottom);
    box.right = std::min(media.right, crop.right);
    box.top = std::min(media.top, crop.top);
  } else if (has_media || has_crop) {
    box = has_media ? media : crop;
  } else {
    return;
  }
  // An all-zero box keeps the Letter size set above.
  if (box.left == 0 && box.bottom == 0 && box.right == 0 && box.top == 0) return;
  // Corners may be given in either order, hence fabs; odd quarter turns then swap the two, so 612
  // by 792 turned by 90 is 792 wide.
  const float across = std::fabs(box.right - box.left);
  const float up = std::fabs(box.top - box.bottom);
  *width = rotation % 2 ? up : across;
  *height = rotation % 2 ? across : up;
}

CKWE_PrintSource::CKWE_PrintSource() = default;


CKWE_PrintSource::~CKWE_PrintSource() { Close(); }

void CKWE_PrintSource::Show(int32_t string_id) {
  if (prompts_) prompts_->ShowModuleMessage(string_id);
}

int CKWE_PrintSource::AttachDocument(CPDF_Document* document) {
  if (!document) return 0;
  return BindDocument(document);
}

int CKWE_PrintSource::BindDocument(CPDF_Document* document) {
  document_ = document;
  loader_.reset(new CPDF_DocumentResourceLoader(document));
  page_count_ = document->GetPageCount();
  if (page_count_ <= 0) {
    page_count_ = 0;
    Show(KWE_IDS_UNSUPPORTED_HANDLER);
    return 0;
  }
  RebuildPageCache();
  return 1;
}

int CKWE_PrintSource::OpenFile(const CQZ_String8& path) {
  if (path.IsEmpty()) return 0;
  // The former document goes before the new one is tried, so a failed open leaves nothing open.
  Close();
  own_parser_ = new CPDF_Parser;
  if (!own_parser_) return 0;
  const int result = ParseWithPasswords(path);
  // Also covers a refused prompt, which returns before the loop's own second wipe.
  WipePassword();
  if (result == PDF_PARSE_SUCCESS && own_parser_->GetDocument()) {
    path_ = path;
    // If binding fails it has asked for its own message, and control goes on to Close.
    if (BindDocument(own_parser_->GetDocument())) return 1;
  } else if (result == PDF_PARSE_FILE_ERROR) {
    Show(KWE_IDS_FILE_ERROR);
  } else if (result == PDF_PARSE_FORMAT_ERROR) {
    Show(KWE_IDS_FORMAT_ERROR);
  } else if (result == PDF_PARSE_HANDLER_ERROR) {
    Show(KWE_IDS_UNSUPPORTED_HANDLER);
  }
  Close();
  return 0;
}

int CKWE_PrintSource::ParseWithPasswords(const CQZ_String8& path) {
  int result = own_parser_->StartParse(path);
  for (int attempt = 0; result == PDF_PARSE_PASSWORD_ERROR; ++attempt) {
    // The first password error only means that one is needed; from the second on the typed one was
    // wrong.
    if (attempt > 0) Show(KWE_IDS_INVALID_PASSWORD);
    WipePassword();
    if (!prompts_ || !prompts_->AskPassword(password_, sizeof password_)) return -1;
    // Terminates the text before CQZ_String8 reads it, whatever the prompt wrote.
    password_[KWE_MAX_PRINT_PASSWORD] = 0;
    // The same parser is used again, so its failed attempt is closed first.
    own_parser_->CloseParser();
    own_parser_->SetPassword(CQZ_String8(password_));
    WipePassword();
    result = own_parser_->StartParse(path);
  }
  return result;
}

void CKWE_PrintSource::WipePassword() { PDF_WipeMemory(password_, sizeof password_); }

void CKWE_PrintSource::Close() {
  ClearPageCache();
  loader_.reset();
  if (own_parser_) {
    own_parser_->CloseParser();
    delete own_parser_;
    own_parser_ = nullptr;
  }
  heights_.clear();
  widths_.clear();
  document_ = nullptr;
  path_ = CQZ_String8();
  page_count_ = 0;
}

void CKWE_PrintSource::ClearPageCache() {
  std::lock_guard<std::mutex> guard(cache_lock_);
  cache_.clear();
}

void CKWE_PrintSource::RebuildPageCache() {
  // Clears the cache itself: calling ClearPageCache under this lock would deadlock, since
  // std::mutex is not recursive.
  std::lock_guard<std::mutex> guard(cache_lock_);
  cache_.clear();
  cache_.resize(page_count_);
  widths_.assign(page_count_, kDefaultWidth);
  heights_.assign(page_count_, kDefaultHeight);
  for (int32_t i = 0; i < page_count_ && document_; ++i) {
    cache_[i].page_dict = document_->GetPage(i);
    KWE_MeasurePrintPage(cache_[i].page_dict, &widths_[i], &heights_[i]);
  }
}

// The cache owns the page, so the pointer ends with Close or the next bind. The lock is held
// through loading and parsing, so two threads do not parse one page twice.
CPDF_Page* CKWE_PrintSource::GetPage(int32_t index) {
  std::lock_guard<std::mutex> guard(cache_lock_);
  if (index < 0 || index >= static_cast<int32_t>(cache_.size())) return nullptr;
  Entry& entry = cache_[index];
  if (!entry.page_dict) return nullptr;
  if (!entry.page) {
    entry.page.reset(new CPDF_Page);
    if (!entry.page) return nullptr;
    entry.page->Load(document_, entry.page_dict, true, loader_.get());
  }
  if (!entry.parsed) {
    entry.page->ParseContent(nullptr);
    entry.parsed = true;
  }
  return entry.page.get();
}

int CKWE_PrintSource::CanPrint() const {
  // With nothing bound there is no permission to refuse printing.
  if (!document_) return 1;
  return (document_->GetUserPermissions() & kPermissionPrint) != 0;
}

// 0 stands for an index outside the document; a page without a usable box has 612.
float CKWE_PrintSource::GetPageWidth(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(widths_.size()) ? widths_[index] : 0;
}

float CKWE_PrintSource::GetPageHeight(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(heights_.size()) ? heights_[index] : 0;
}
