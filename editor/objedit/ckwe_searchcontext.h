// One text search over one document: walks the pages from a start page,
// forwards or backwards, extracting one page's text at a time and searching
// it, and keeps its place so that the next search continues after (or
// before) the last match. It runs on a search worker; everything it needs
// of the window side (pages, cancel flag, progress, messages) comes through
// its owner.
#pragma once

#include <cstdint>

#include "base/cqz_string16.h"
#include "editor/objedit/ikwe_textfinder.h"
#include "editor/objedit/ikwe_textpage.h"

class CKWE_PDFDocument;
class CPDF_Page;

// Messages the search shows through its owner.
enum : int32_t {
  KWE_SEARCH_NO_MATCH = 0,      // the whole document was searched in vain
  KWE_SEARCH_END_OF_DOCUMENT = 1,  // the last page was searched; going on from the other end
};

// Results of a pass over the pages.
enum : int32_t {
  KWE_SEARCH_CANCELLED = -1,
  KWE_SEARCH_NOT_FOUND = 0,
  KWE_SEARCH_FOUND = 1,
};

class IKWE_SearchOwner {
 public:
  virtual ~IKWE_SearchOwner() = default;
  // Read before each page.
  virtual bool IsSearchCancelled() = 0;
  // The 1-based number of the page about to be searched.
  virtual void ShowSearchProgress(int32_t pageNumber) = 0;
  virtual void ShowSearchMessage(int32_t message) = 0;
  virtual int32_t CountSearchPages() = 0;
  // A parsed copy of the page that only the search reads, so that the page
  // the user edits is never touched off its thread; the context deletes it.
  // Null when the page cannot be had: it then holds no text.
  virtual CPDF_Page* LoadSearchPage(int32_t index) = 0;
};

class CKWE_SearchContext {
 public:
  // The document is only remembered, to tell which document the search is
  // for; the owner must outlive the context.
  CKWE_SearchContext(CKWE_PDFDocument* document, IKWE_SearchOwner* owner);
  ~CKWE_SearchContext();
  CKWE_SearchContext(const CKWE_SearchContext&) = delete;
  CKWE_SearchContext& operator=(const CKWE_SearchContext&) = delete;

  // -1 changes nothing; otherwise the search starts again on that page,
  // which is loaded afresh. Returns 1.
  int SetStartPage(int32_t index);
  // New text or options: the current page is searched again from its start
  // and the next search starts on the page given.
  void Restart(const CQZ_String16& text, int32_t flags, int32_t pageIndex);
  // 1 with the match's rectangles (page space) in rects; 0 when nothing was
  // found or the search was cancelled.
  int SearchForward(const CQZ_String16& text, int32_t flags, KWE_RectArray* rects);
  int SearchBackward(const CQZ_String16& text, int32_t flags, KWE_RectArray* rects);

  int32_t GetCurrentPage() const { return current_page_; }
  CKWE_PDFDocument* GetDocument() const { return document_; }
  int32_t GetMatchStart() const { return match_start_; }

 private:
  int Search(const CQZ_String16& text, int32_t flags, bool forward, KWE_RectArray* rects);
  int SearchPages();
  // Steps to the neighbour page, wrapping around; 0 when the search is over.
  int NextPageIndex();
  void LoadPage();
  void ReleasePage();
  int FindOnPage();

  CKWE_PDFDocument* document_;
  IKWE_SearchOwner* owner_;
  CPDF_Page* page_ = nullptr;  // the owner's copy of the current page, ours
  IKWE_TextPage* text_page_ = nullptr;
  IKWE_TextFinder* finder_ = nullptr;
  int32_t current_page_ = 0;
  int32_t start_page_ = 0;
  int32_t match_start_ = -1;
  KWE_RectArray match_rects_;
  CQZ_String16 text_;
  int32_t flags_ = 0;
  bool forward_ = true;
  bool match_found_ = false;
  bool continue_on_page_ = false;
  bool page_pending_ = true;
};
