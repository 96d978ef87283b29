#include "editor/objedit/ckwe_searchcontext.h"

#include "pdf/page/cpdf_page.h"

namespace {

// The text pages the search makes keep the generated spaces and line
// breaks, as the finder expects.
constexpr int32_t kTextPageFlags = 1;

}  // namespace

CKWE_SearchContext::CKWE_SearchContext(CKWE_PDFDocument* document, IKWE_SearchOwner* owner)
    : document_(document), owner_(owner) {}

CKWE_SearchContext::~CKWE_SearchContext() { ReleasePage(); }

int CKWE_SearchContext::SetStartPage(int32_t index) {
  if (index == -1) return 1;
  start_page_ = current_page_ = index;
  page_pending_ = true;
  return 1;
}

void CKWE_SearchContext::Restart(const CQZ_String16& text, int32_t flags, int32_t pageIndex) {
  // Before the first page is loaded there is no finder to restart.
  if (finder_) finder_->FindStart(text, flags, 0);
  match_found_ = false;
  continue_on_page_ = false;
  text_ = text;
  flags_ = flags;
  SetStartPage(pageIndex);
}

int CKWE_SearchContext::SearchForward(const CQZ_String16& text, int32_t flags,
                                      KWE_RectArray* rects) {
  return Search(text, flags, true, rects);
}

int CKWE_SearchContext::SearchBackward(const CQZ_String16& text, int32_t flags,
                                       KWE_RectArray* rects) {
  return Search(text, flags, false, rects);
}

int CKWE_SearchContext::Search(const CQZ_String16& text, int32_t flags, bool forward,
                               KWE_RectArray* rects) {
  text_ = text;
  flags_ = flags;
  // A turn of direction starts the wrap-around check on the page at hand.
  if (forward_ != forward) start_page_ = current_page_;
  forward_ = forward;
  if (rects) rects->SetSize(0);
  const int result = SearchPages();
  if (result == KWE_SEARCH_NOT_FOUND) owner_->ShowSearchMessage(KWE_SEARCH_NO_MATCH);
  if (result != KWE_SEARCH_FOUND) return 0;
  if (rects) rects->Copy(match_rects_);
  return 1;
}

int CKWE_SearchContext::SearchPages() {
  const int32_t count = owner_->CountSearchPages();
  if (count <= 0) return KWE_SEARCH_NOT_FOUND;
  if (current_page_ < 0 || current_page_ >= count) {
    current_page_ = start_page_ = 0;
    page_pending_ = true;
  }
  // After a match the search wraps on until it finds one again; a document
  // whose matches have gone since is searched once round, not for ever.
  int32_t visits = 0;
  for (;;) {
    if (owner_->IsSearchCancelled()) return KWE_SEARCH_CANCELLED;
    if (page_pending_) {
      page_pending_ = false;
      LoadPage();
    } else if (!continue_on_page_) {
      if (!NextPageIndex() || visits > count) return KWE_SEARCH_NOT_FOUND;
      LoadPage();
    }
    ++visits;
    owner_->ShowSearchProgress(current_page_ + 1);
    if (FindOnPage()) {
      match_found_ = true;
      continue_on_page_ = true;
      return KWE_SEARCH_FOUND;
    }
    match_rects_.SetSize(0);
    continue_on_page_ = false;
    // The document's last page searched in vain, in either direction.
    if (current_page_ == count - 1) owner_->ShowSearchMessage(KWE_SEARCH_END_OF_DOCUMENT);
  }
}

int CKWE_SearchContext::NextPageIndex() {
  const int32_t count = owner_->CountSearchPages();
  if (count <= 0) return 0;
  if (forward_) {
    current_page_ = current_page_ + 1 >= count ? 0 : current_page_ + 1;
  } else {
    current_page_ = current_page_ - 1 < 0 ? count - 1 : current_page_ - 1;
  }
  return match_found_ || current_page_ != start_page_ ? 1 : 0;
}

void CKWE_SearchContext::ReleasePage() {
  delete finder_;
  finder_ = nullptr;
  delete text_page_;
  text_page_ = nullptr;
  delete page_;
  page_ = nullptr;
}

// The pages searched before are released: only the current one is kept.
void CKWE_SearchContext::LoadPage() {
  ReleasePage();
  page_ = owner_->LoadSearchPage(current_page_);
  if (!page_) return;
  text_page_ = KWE_CreateTextPage(page_, kTextPageFlags);
  if (!text_page_) return;
  text_page_->ParseText();
  finder_ = KWE_CreateTextFinder(text_page_);
}

int CKWE_SearchContext::FindOnPage() {
  if (!finder_) return 0;
  if (!continue_on_page_) finder_->FindStart(text_, flags_, 0);
  const int found = forward_ ? finder_->FindNext() : finder_->FindPrevious();
  if (!found) return 0;
  finder_->GetResultRects(match_rects_);
  match_start_ = finder_->GetMatchStart();
  return 1;
}
