// Replaces text by paths drawn from the glyph outlines of its font, so that
// the text keeps its look without the font: one text object at a time for
// the selection of a page, or every page of a file saved as another file.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_string8.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_Document;
class CPDF_Page;
class CPDF_Parser;
class CPDF_PathObject;
class CPDF_TextObject;
class IKWE_ProgressSink;

class CKWE_TextToPath {
 public:
  // A converter for objects of a page that is already open.
  CKWE_TextToPath();
  // A converter over a file, opened with OpenFile.
  explicit CKWE_TextToPath(const CQZ_String8& path);
  ~CKWE_TextToPath();
  CKWE_TextToPath(const CKWE_TextToPath&) = delete;
  CKWE_TextToPath& operator=(const CKWE_TextToPath&) = delete;

  // 0 when the file parsed (or a parser is already open), else the
  // parser's error code (PDF_PARSE_*), with nothing kept.
  int OpenFile(const CQZ_String8& path);
  CPDF_Document* GetDocument() const { return m_pDocument; }

  // Inserts one path of the text's glyph outlines directly after the text's
  // position in the holder; the text object stays (the caller removes it).
  // The new path and its list position are appended to the outputs when
  // both are given. False for Type 3 text, text without outline points or
  // a holder that cannot take the path.
  bool ConvertTextObject(CPDF_TextObject* text, CPDF_PageObjectHolder* holder,
                         CPDF_PageObjectHolder::Position position,
                         std::vector<CPDF_PathObject*>* paths,
                         std::vector<CPDF_PageObjectHolder::Position>* positions);

  // Converts the text of every page of the open document and writes it to
  // the target. Text in Type 3 fonts stays text and its page keeps its
  // fonts; every other page loses its Font resources, so the fonts nothing
  // uses any more are left out of the written file. A KWE_WORKER_ result:
  // cancelled before a page (nothing written), failed, or done.
  uint32_t ConvertDocument(const CQZ_String8& target, IKWE_ProgressSink* progress);

 private:
  // Converts one page's text; true when Type 3 text was left on it.
  bool ConvertPage(CPDF_Page* page);
  void RemoveFonts(const std::vector<CPDF_Page*>& keepFonts);

  CPDF_Document* m_pDocument = nullptr;
  CPDF_Parser* m_pParser = nullptr;
  std::vector<CPDF_Page*> m_pages;  // converted pages, owned
};

// The converter the editor document's convert-and-save worker calls: source
// converted and written as target.
uint32_t KWE_ConvertFileTextToPaths(const CQZ_String8& source, const CQZ_String8& target,
                                    IKWE_ProgressSink* progress);
