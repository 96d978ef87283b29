// The print range of the Print dialog and the navigation under its
// preview, as decisions over the print settings: which pages print (all, a
// from-to range or a typed page list), which of them (all, odd or even page
// numbers), in which direction, which page the preview shows, and whether
// OK may print. The dialog copies its fields in before a handler and shows
// them, and the messages asked for, afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/services/print/ckwe_printsettings.h"

// The texts and choices of the "Print Range" group.
struct KWE_PrintRangeFields {
  std::string from_text;
  std::string to_text;
  std::string list_text;
  int32_t subset_choice = 0;  // the subset box's selection, -1 for none
  int32_t reverse = 0;        // the reverse check box
};

// Which navigation controls may be used.
struct KWE_PrintNavigation {
  bool page_box = false;
  bool first = false;
  bool previous = false;
  bool next = false;
  bool last = false;
};

// Module strings the range handlers show.
enum : int32_t {
  KWE_IDS_INVALID_RANGE = 18057,
  KWE_IDS_EMPTY_RANGE = 18059,
  KWE_IDS_INVALID_NUMBER = 18060,
  KWE_IDS_EMPTY_FIELD = 18061,
};

class CKWE_PrintRange {
 public:
  // The settings are not owned; the page count is theirs.
  void Bind(CKWE_PrintSettings* settings, bool has_document);

  KWE_PrintRangeFields fields;

  // The module strings the handlers asked to show since the last call, in
  // order; the list is emptied.
  std::vector<int32_t> TakeMessages();
  // 1 after a parse of the list text in which every element was valid.
  int32_t IsListParsed() const { return list_parsed_; }

  // The three range buttons.
  void OnAll();
  void OnFromTo();
  void OnPageList();
  // A page number chosen in the from or to box.
  void OnFromChosen(int32_t from);
  void OnToChosen(int32_t to);
  // Text typed into the from or to box (already in the fields).
  void OnFromTyped();
  void OnToTyped();
  void OnListChanged();
  void OnSubset();
  void OnReverse();
  // Parses the list text into the settings' page list (every page when it
  // is not valid).
  void ParseList();

  // The navigation buttons; true when the start page changed.
  bool First();
  bool Last();
  bool Next();
  bool Previous();
  KWE_PrintNavigation Navigation() const;

  // "n of m" for the page the preview shows.
  std::string PageBoxText() const;
  // The page index the preview shows: the start page, or in page-list mode
  // the page of the list entry at the start position.
  int32_t ShownPageIndex() const;
  // Enter in the page box: true when the start page was set. False when
  // nothing of a number remains, or in page-list mode when the list does
  // not hold the page: the caller tells the user so.
  bool GoToTypedPage(const std::string& text);

  // Whether OK may print with the fields as they are.
  bool IsValidForPrinting() const;

 private:
  int32_t PageCount() const { return settings_->page_count; }
  int32_t ListCount() const;
  bool Rejects(int32_t index) const;
  void OrderedRange(int32_t* low, int32_t* high) const;
  // Subset 1 with an even page number or 2 with an odd one leaves nothing
  // of a single page: the subset falls back to all pages.
  void CheckSinglePageParity(int32_t page_number);
  void ResetSubset();
  void Show(int32_t string_id) { messages_.push_back(string_id); }
  // Stores first, last and start page from 1-based numbers, kept inside
  // the document.
  void SetRange(int32_t from, int32_t to, int32_t start);
  // Start page, moved onto a page the subset keeps (not in page-list mode).
  bool MoveStartTo(int32_t page);

  CKWE_PrintSettings* settings_ = nullptr;
  bool has_document_ = false;
  int32_t list_parsed_ = 0;
  std::vector<int32_t> messages_;
};
