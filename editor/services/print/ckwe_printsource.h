// The document a print job prints: an open document it borrows or a file it
// opens itself (asking for a password when needed), its page count, the
// displayed size of every page, and the parsed pages printing renders,
// made on demand and kept until the next print.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/cqz_string8.h"

class CPDF_Dictionary;
class CPDF_DocumentResourceLoader;
class CPDF_Document;
class CPDF_Page;
class CPDF_Parser;

// Longest print password kept, in bytes: the standard security handler
// uses the first 32 bytes of a password; longer input is cut there.
constexpr int32_t KWE_MAX_PRINT_PASSWORD = 127;

// What the source shows and asks while it opens a file (the job's message
// boxes and the print password dialog).
class IKWE_PrintPrompts {
 public:
  virtual ~IKWE_PrintPrompts() = default;
  // A module string in a message box with an OK button.
  virtual void ShowModuleMessage(int32_t string_id) = 0;
  // Fills buffer (capacity bytes including the terminator) with the typed
  // password; false on Cancel.
  virtual bool AskPassword(char* buffer, int32_t capacity) = 0;
};

// The displayed size of a page from its dictionary: the intersection of the
// inherited MediaBox and CropBox (US Letter without either), turned by the
// inherited Rotate. A null dictionary gives US Letter.
void KWE_MeasurePrintPage(const CPDF_Dictionary* page, float* width, float* height);

class CKWE_PrintSource {
 public:
  CKWE_PrintSource();
  ~CKWE_PrintSource();
  CKWE_PrintSource(const CKWE_PrintSource&) = delete;
  CKWE_PrintSource& operator=(const CKWE_PrintSource&) = delete;

  // Not owned; null shows and asks nothing (Cancel).
  void SetPrompts(IKWE_PrintPrompts* prompts) { prompts_ = prompts; }

  // 1 on success; a document without pages shows 18047 and gives 0.
  int AttachDocument(CPDF_Document* document);
  // 1 on success; failures show their message and leave the source empty.
  int OpenFile(const CQZ_String8& path);
  void Close();

  // Drops every parsed page; then makes one empty entry per page, bound to
  // that page's dictionary, and measures every page from the same
  // dictionaries, so that sizes and printed pages never disagree.
  void ClearPageCache();
  void RebuildPageCache();
  // The page parsed in full, kept until ClearPageCache; null outside the
  // document or when its dictionary is missing. Safe on the print worker.
  CPDF_Page* GetPage(int32_t index);

  int CanPrint() const;
  CPDF_Document* GetDocument() const { return document_; }
  const CQZ_String8& GetPath() const { return path_; }
  void SetPath(const CQZ_String8& path) { path_ = path; }
  int32_t GetPageCount() const { return page_count_; }
  float GetPageWidth(int32_t index) const;
  float GetPageHeight(int32_t index) const;

  // The buffer the password prompt fills; wiped after every use.
  const char* GetPasswordBuffer() const { return password_; }

 private:
  struct Entry {
    CPDF_Dictionary* page_dict = nullptr;  // into the document
    bool parsed = false;
    std::unique_ptr<CPDF_Page> page;
  };

  void Show(int32_t string_id);
  // 1 when the document has pages; binds the cache and the sizes.
  int BindDocument(CPDF_Document* document);
  int ParseWithPasswords(const CQZ_String8& path);
  void WipePassword();

  IKWE_PrintPrompts* prompts_ = nullptr;
  CPDF_Parser* own_parser_ = nullptr;  // owned
  CPDF_Document* document_ = nullptr;
  // The resources of the pages parsed here; lives until Close.
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  CQZ_String8 path_;
  int32_t page_count_ = 0;
  std::vector<float> heights_;
  std::vector<float> widths_;
  std::vector<Entry> cache_;
  std::mutex cache_lock_;
  char password_[KWE_MAX_PRINT_PASSWORD + 1] = {};
};
