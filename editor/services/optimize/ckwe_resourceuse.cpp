/*
 * Reads content streams token by token and records the names in them against the category
 * dictionaries they are read with, so that a caller can ask which entries go unused. ScanPage puts
 * a page's content and its annotation appearances on a work queue; scanning one stream adds its
 * names to the sets and may queue further streams that those names lead to, until the queue is
 * empty. Names are matched without looking at the operator, which errs towards keeping entries.
 * IsUsed is final only once every page has been scanned, since a later page may share a
 * dictionary.
 */
#include "editor/services/optimize/ckwe_resourceuse.h"

#include <cstdio>

#include "base/cqz_bytebuffer.h"
#include "editor/services/kwe_objectchildren.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_contentlexer.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/pdf_inlineimage.h"

// A set of names built on a string map: the keys are the members and the values stay null, so only
// the result of Lookup tells whether a name is present.
class CKWE_ResourceUse::NameSet : public CQZ_Allocated {
 public:
  void Add(CQZ_String8View name) { names_.SetAt(name, nullptr); }
  bool Has(CQZ_String8View name) const {
    void* unused = nullptr;
    return names_.Lookup(name, unused);
  }
  void AddAll(const NameSet& other) {
    void* position = other.names_.GetStartPosition();
    while (position) {
      CQZ_String8 name;
      void* unused = nullptr;
      other.names_.GetNextAssoc(position, name, unused);
      Add(name);
    }
  }
  template <typename Visit>
  void ForEach(Visit visit) const {
    void* position = names_.GetStartPosition();
    while (position) {
      CQZ_String8 name;
      void* unused = nullptr;
      names_.GetNextAssoc(position, name, unused);
      visit(name);
    }
  }

 private:
  CQZ_StringMap names_;
};

namespace {

// Categories whose entries content names.
constexpr const char* kNamedCategories[] = {"ColorSpace", "Pattern", "Shading", "XObject",
                                            "Font",       "Properties", "ExtGState"};

// Every name inside an operand object (an inline dictionary of marked
// content, an array).
template <typename NameSetT>
void AddObjectNames(const CPDF_Object* object, NameSetT& names, int32_t depth) {
  // The depth limit bounds the recursion on deeply nested operands; names below it are not
  // collected.
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) return;
  if (object->GetType() == PDF_OBJECT_NAME) {
    names.Add(object->GetString());
    return;
  }
  KWE_ForEachChild(object, [&](const CPDF_Object* child) {
    AddObjectNames(child, names, depth + 1);
  });
}

// Skips an inline image after BI, taking the names of its dictionary.
template <typename NameSetT>
void SkipInlineImage(CPDF_ContentLexer& lexer, NameSetT& names) {
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  if (!dict) return;
  // Reads key and value pairs until a token that is not a name, normally the ID keyword. Only
  // names in the values are collected, as in "/CS /Cs1", where Cs1 may be an entry of ColorSpace.
  while (lexer.NextToken() == CPDF_ContentLexer::kName) {
    CQZ_String8View word = lexer.GetWord();
    CQZ_String8 key(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 1));
    CPDF_Object* value = lexer.ReadNextObject(false, false);
    AddObjectNames(value, names, 0);
    if (value) dict->SetAt(key, value);
  }
  PDF_ExpandInlineImageNames(dict);
  // The stream is read only to move the lexer past the image data, which could otherwise be taken
  // for names and operators, so it is released at once.
  if (CPDF_Stream* data = lexer.ReadInlineStream(nullptr, dict, false))
    data->Release();
  // Reads on to the closing EI, or to the end of the data when there is none, so that the caller's
  // loop resumes after the image.
  for (;;) {
    CPDF_ContentLexer::Token token = lexer.NextToken();
    if (token == CPDF_ContentLexer::kEndOfData) break;
    if (token == CPDF_ContentLexer::kKeyword && lexer.GetWord() == "EI") break;
  }
}

// The decoded bytes of a stream or of an array of streams, the parts
// separated by a space as readers join them. False when a part holds data
// that does not decode.
bool ReadContent(CPDF_Object* content, CQZ_ByteBuffer& bytes) {
  CPDF_Object* direct = content ? content->GetDirect() : nullptr;
  if (!direct) return true;
  if (direct->GetType() == PDF_OBJECT_ARRAY) {
    CPDF_Array* parts = direct->AsArray();
    for (int i = 0; i < parts->GetCount(); ++i) {
      CPDF_Object* part = parts->GetElementValue(i);
      // Array elements that are not streams are skipped, while one unreadable part makes the whole
      // content unreadable.
      if (part && part->GetType() == PDF_OBJECT_STREAM && !ReadContent(part, bytes)) return false;
    }
    return !bytes.HasFailed();
  }
  // Missing content, or content of another type, counts as read and empty, not as a failure.
  if (direct->GetType() != PDF_OBJECT_STREAM) return true;
  auto* stream = static_cast<CPDF_Stream*>(direct);
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, false);
  // Stored bytes that decode to nothing are a failure; a stream with no stored bytes is simply
  // empty and adds just the separator.
  if (stream->GetSize() && !reader.GetSize()) return false;
  bytes.AppendBlock(reader.GetData(), static_cast<int32_t>(reader.GetSize()));
  bytes.AppendBlock(" ", 1);
  return !bytes.HasFailed();
}

// Identifies one reading by the addresses of the content and the resources, since the same form
// read with other inherited resources names other entries. Two 64-bit addresses printed with 0x
// take 18 + 1 + 18 characters, so 48 bytes leave room for the terminator.
CQZ_String8 WorkKey(const void* content, const void* resources) {
  char key[48];
  std::snprintf(key, sizeof(key), "%p:%p", content, resources);
  return CQZ_String8(key);
}

// A Resources dictionary of the content's own replaces the inherited one outright; the two are not
// merged.
CPDF_Dictionary* OwnResources(CPDF_Object* content, CPDF_Dictionary* inherited) {
  CPDF_Dictionary* dict = content ? content->GetDict() : nullptr;
  CPDF_Dictionary* own = dict ? dict->GetDict("Resources") : nullptr;
  return own ? own : inherited;
}

}  // namespace

// The sets made by NamesOf belong to names_ and are freed here; the other maps hold only null
// values.
CKWE_ResourceUse::~CKWE_ResourceUse() {
  void* position = names_.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    names_.GetNextAssoc(position, key, value);
    delete static_cast<NameSet*>(value);
  }
}

void CKWE_ResourceUse::ScanPage(CPDF_Document* document, CPDF_Dictionary* page,
                                CPDF_Dictionary* resources) {
  // Done before the check of the arguments, so the form's resources are protected even when the
  // first page has nothing to scan.
  if (!form_resources_kept_) {
    KeepFormResources(document);
    form_resources_kept_ = true;
  }
  if (!page || !resources) return;
  // Queued directly and not through Enqueue, which accepts only a single stream, whereas Contents
  // may be an array.
  if (CPDF_Object* contents = page->GetElement("Contents")) {
    void* unused = nullptr;
    CQZ_String8 key = WorkKey(contents->GetDirect(), resources);
    if (!scanned_.Lookup(key, unused) && scanned_.SetAt(key, nullptr))
      queue_.Add({contents, resources, 0});
  }
  EnqueueAppearances(page, resources);
  RunQueue();
}

bool CKWE_ResourceUse::IsUsed(const CPDF_Dictionary* category, CQZ_String8View name) const {
  void* value = nullptr;
  // Checked first because a category may also have a set of names from content that could be read,
  // and that set would be incomplete.
  if (unknown_.Lookup(category, value)) return true;
  // No set means that no scanned content was read with this category, so all its entries count as
  // unused.
  if (!names_.Lookup(category, value)) return false;
  return static_cast<NameSet*>(value)->Has(name);
}

// Field appearances are made from the form's default resources by the names
// of default appearance strings, which no content shows: the categories of
// the form's and its fields' resources keep every entry.
void CKWE_ResourceUse::KeepFormResources(CPDF_Document* document) {
  CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  if (!form) return;
  KeepAllOf(form->GetDict("DR"));
  // Walks the field tree with an explicit stack; visited stops a Kids loop from running forever
  // and a shared field from being handled twice.
  CQZ_TypedArray<CPDF_Dictionary*> fields;
  CQZ_PtrMap visited;
  CPDF_Array* top = form->GetArray("Fields");
  for (int i = 0; top && i < top->GetCount(); ++i) fields.Add(top->GetDict(i));
  while (int32_t count = fields.GetSize()) {
    CPDF_Dictionary* field = fields[count - 1];
    fields.RemoveAt(count - 1);
    void* unused = nullptr;
    if (!field || visited.Lookup(field, unused) || !visited.SetAt(field, nullptr)) continue;
    KeepAllOf(field->GetDict("DR"));
    CPDF_Array* kids = field->GetArray("Kids");
    for (int i = 0; kids && i < kids->GetCount(); ++i) fields.Add(kids->GetDict(i));
  }
}

void CKWE_ResourceUse::KeepAllOf(CPDF_Dictionary* resources) {
  if (!resources) return;
  for (const char* name : kNamedCategories) {
    if (CPDF_Dictionary* category = resources->GetDict(name)) unknown_.SetAt(category, nullptr);
  }
}

// Queues a stream once for each resources dictionary it is read with. Anything that is not a
// stream is ignored, so callers can pass dictionary values unchecked. Entering the key before the
// scan also ends cycles, such as a form that draws itself.
void CKWE_ResourceUse::Enqueue(CPDF_Object* content, CPDF_Dictionary* inherited, int32_t depth) {
  CPDF_Object* direct = content ? content->GetDirect() : nullptr;
  if (!direct || direct->GetType() != PDF_OBJECT_STREAM) return;
  CPDF_Dictionary* resources = OwnResources(direct, inherited);
  if (!resources) return;
  if (depth > KWE_MAX_RESOURCE_USE_DEPTH) {
    unknown_.SetAt(resources, nullptr);  // too deep to read: keep what it may name
    return;
  }
  CQZ_String8 key = WorkKey(direct, resources);
  void* unused = nullptr;
  if (scanned_.Lookup(key, unused) || !scanned_.SetAt(key, nullptr)) return;
  queue_.Add({direct, resources, depth});
}

// Normal, rollover and down appearances, each a stream or a dictionary of
// appearance states.
void CKWE_ResourceUse::EnqueueAppearances(CPDF_Dictionary* page, CPDF_Dictionary* resources) {
  CPDF_Array* annots = page->GetArray("Annots");
  for (int i = 0; annots && i < annots->GetCount(); ++i) {
    CPDF_Dictionary* annot = annots->GetDict(i);
    CPDF_Dictionary* appearance = annot ? annot->GetDict("AP") : nullptr;
    if (!appearance) continue;
    for (const char* kind : {"N", "R", "D"}) {
      CPDF_Object* entry = appearance->GetElementValue(kind);
      if (!entry) continue;
      // Tested before the dictionary case, as a single appearance is a stream and not a set of
      // states. Depth 1 places appearances one level below page content, which has depth 0.
      if (entry->GetType() == PDF_OBJECT_STREAM) {
        Enqueue(entry, resources, 1);
        continue;
      }
      CPDF_Dictionary* states = entry->GetType() == PDF_OBJECT_DICTIONARY ? entry->GetDict() : nullptr;
      int32_t position = states ? states->GetStartPosition() : 0;
      while (position) {
        CQZ_String8 state;
        Enqueue(states->GetNextElement(position, state), resources, 1);
      }
    }
  }
}

// Scanning may add work, so the loop runs until nothing is left. The item is copied out before its
// removal because ScanStream can grow the array. The order does not matter, as names are only ever
// added.
void CKWE_ResourceUse::RunQueue() {
  while (int32_t count = queue_.GetSize()) {
    Work work = queue_[count - 1];
    queue_.RemoveAt(count - 1);
    ScanStream(work);
  }
}

void CKWE_ResourceUse::ScanStream(const Work& work) {
  CQZ_ByteBuffer bytes;
  if (!ReadContent(work.content, bytes)) {
    // The names are unknown, so every category of these resources is kept whole.
    KeepAllOf(work.resources);
    return;
  }
  NameSet found;
  CPDF_ContentLexer lexer(bytes.GetBuffer(), static_cast<uint32_t>(bytes.GetSize()));
  for (;;) {
    CPDF_ContentLexer::Token token = lexer.NextToken();
    if (token == CPDF_ContentLexer::kEndOfData) break;
    if (token == CPDF_ContentLexer::kName) {
      CQZ_String8View word = lexer.GetWord();
      // Drops the leading slash: "/F1" is stored as "F1", the form of the dictionary's keys.
      found.Add(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 1));
    } else if (token == CPDF_ContentLexer::kObject) {
      CPDF_Object* operand = lexer.TakeObject();
      AddObjectNames(operand, found, 0);
      if (operand) operand->Release();
    } else if (token == CPDF_ContentLexer::kKeyword && lexer.GetWord() == "BI") {
      SkipInlineImage(lexer, found);
    }
  }
  // Every name goes to every category. With "/F1 12 Tf /Im0 Do", both F1 and Im0 are added to the
  // sets of Font and XObject; a name that a category lacks does no harm, and one it has is kept.
  for (const char* name : kNamedCategories) {
    CPDF_Dictionary* category = work.resources->GetDict(name);
    if (!category) continue;
    NameSet* names = NamesOf(category);
    if (names)
      names->AddAll(found);
    else
      unknown_.SetAt(category, nullptr);  // out of memory: keep it whole
  }
  FollowNamedContent(found, work);
}

// Content that the names lead to and that may name entries itself: forms,
// tiling patterns, soft-mask groups and Type 3 glyph procedures.
void CKWE_ResourceUse::FollowNamedContent(const NameSet& names, const Work& work) {
  CPDF_Dictionary* resources = work.resources;
  int32_t depth = work.depth + 1;
  CPDF_Dictionary* xobjects = resources->GetDict("XObject");
  CPDF_Dictionary* patterns = resources->GetDict("Pattern");
  CPDF_Dictionary* states = resources->GetDict("ExtGState");
  CPDF_Dictionary* fonts = resources->GetDict("Font");
  names.ForEach([&](const CQZ_String8& name) {
    if (CPDF_Stream* form = xobjects ? xobjects->GetStream(name) : nullptr) {
      // Image XObjects are streams too, but their data holds no names to follow.
      if (form->GetStreamDict()->GetString("Subtype") == "Form") Enqueue(form, resources, depth);
    }
    // Only tiling patterns are streams; shading patterns are dictionaries without content.
    if (CPDF_Stream* pattern = patterns ? patterns->GetStream(name) : nullptr)
      Enqueue(pattern, resources, depth);
    CPDF_Dictionary* state = states ? states->GetDict(name) : nullptr;
    CPDF_Dictionary* mask = state ? state->GetDict("SMask") : nullptr;
    if (mask) Enqueue(mask->GetElementValue("G"), resources, depth);
    CPDF_Dictionary* font = fonts ? fonts->GetDict(name) : nullptr;
    CPDF_Dictionary* procs = font ? font->GetDict("CharProcs") : nullptr;
    // Every glyph procedure is queued, whether or not its glyph is shown, because the scan does
    // not interpret the strings of the text operators. The procedures use the font's own
    // resources, or else those of the content that names the font.
    if (procs && font->GetString("Subtype") == "Type3") {
      CPDF_Dictionary* glyph_resources = OwnResources(font, resources);
      int32_t position = procs->GetStartPosition();
      while (position) {
        CQZ_String8 glyph;
        Enqueue(procs->GetNextElement(position, glyph), glyph_resources, depth);
      }
    }
  });
}

// Gives the category's set, creating it on first use, or null when memory runs out; the caller
// then keeps the whole category.
CKWE_ResourceUse::NameSet* CKWE_ResourceUse::NamesOf(const CPDF_Dictionary* category) {
  void* value = nullptr;
  if (names_.Lookup(category, value)) return static_cast<NameSet*>(value);
  NameSet* names = new NameSet;
  if (!names || !names_.SetAt(category, names)) {
    delete names;
    return nullptr;
  }
  return names;
}
