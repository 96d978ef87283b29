// Helpers of the page-content tests: a stand-in font with fixed metrics, a
// resource loader over it with device colour spaces and an image cache, a
// page built from content text, and a one-line description of each page
// object so that tables of cases read as expected page models.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codec/iqz_pause.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/page/ipdf_resourceloader.h"
#include "tests/pdf/pdf_test_support.h"

namespace content_test {

// One byte per code; every glyph 500 wide (code 'W' 1000) with the box
// 0 -200 .. width 700.
class StandInFont : public CPDF_Font {
 public:
  explicit StandInFont(int32_t type = PDF_FONT_TYPE1) : CPDF_Font(type) {}
  // The length is ignored, so callers must keep offset below the size; each call moves it on by
  // one.
  uint32_t GetNextChar(const uint8_t* bytes, int32_t, int32_t& offset) const override {
    return bytes[offset++];
  }
  int32_t CountChars(const uint8_t*, int32_t size) const override { return size; }
  int32_t GetCharSize(uint32_t) const override { return 1; }
  // The wider W lets a test tell whether widths are looked up per code or assumed equal.
  int32_t GetCharWidthF(uint32_t code) override { return code == 'W' ? 1000 : 500; }
  void GetCharBBox(uint32_t code, CQZ_RectI& box) override {
    box.left = 0;
    box.right = GetCharWidthF(code);
    box.top = 700;
    box.bottom = -200;
  }
};

// Takes the place of a colour space behind a CPDF_ColorSpace pointer. It is no such object, so the
// pointer works as a handle for the loader's methods and must not be dereferenced as the real
// class.
struct StandInSpace {
  int32_t family;
  int32_t components;
};

struct StandInPattern {
  int32_t shading_type;  // 0 for a tiling pattern
};

// Only changes the pointer's type; FromSpace turns it back before a field is read.
inline CPDF_ColorSpace* AsSpace(StandInSpace* space) {
  return reinterpret_cast<CPDF_ColorSpace*>(space);
}
inline const StandInSpace* FromSpace(const CPDF_ColorSpace* space) {
  return reinterpret_cast<const StandInSpace*>(space);
}

class StandInLoader : public IPDF_ResourceLoader {
 public:
  // The images are held by bare pointers, unlike the other caches, and have to be deleted here.
  ~StandInLoader() override {
    for (auto& entry : images_) delete entry.second;
  }

  CPDF_Font* LoadFont(CPDF_Dictionary* dict) override {
    if (!dict->KeyExist("Type")) return nullptr;  // a broken font
    // The lookup creates an empty entry that is filled on first use, so the same dictionary gives
    // the same font again. The check above comes first, so a broken font leaves no entry.
    auto& font = fonts_[dict];
    if (!font) {
      bool type3 = dict->GetString("Subtype") == "Type3";
      font.reset(new StandInFont(type3 ? PDF_FONT_TYPE3 : PDF_FONT_TYPE1));
    }
    return font.get();
  }
  // Whatever name is asked for, the one built-in font is returned.
  CPDF_Font* GetStockFont(CQZ_String8View) override { return &helvetica_; }
  void SetType3Resources(CPDF_Font*, CPDF_Dictionary*) override {}

  CPDF_ColorSpace* LoadColorSpace(CPDF_Object* object) override {
    if (object->GetType() == PDF_OBJECT_NAME) {
      CQZ_String8 name = object->GetString();
      if (name == "DeviceGray") return AsSpace(&gray_);
      if (name == "DeviceRGB") return AsSpace(&rgb_);
      if (name == "DeviceCMYK") return AsSpace(&cmyk_);
      return nullptr;
    }
    // Neither a name nor an array: there is no colour space to give.
    const CPDF_Array* array = object->AsArray();
    if (!array) return nullptr;
    // Keyed by the object's address, so loading the same array twice gives the same pointer.
    auto& space = spaces_[object];
    // The second array element gives the component count if it is positive: 4 there makes four
    // components. A name in that place reads as 0 and leads to the default of three.
    if (!space)
      space.reset(new StandInSpace{5, array->GetInteger(1) > 0 ? array->GetInteger(1) : 3});
    return AsSpace(space.get());
  }
  CPDF_ColorSpace* GetStockCS(int32_t family) override {
    switch (family) {
      case PDF_CS_DEVICEGRAY:
        return AsSpace(&gray_);
      case PDF_CS_DEVICERGB:
        return AsSpace(&rgb_);
      case PDF_CS_DEVICECMYK:
        return AsSpace(&cmyk_);
      case PDF_CS_PATTERN:
        return AsSpace(&pattern_);
    }
    return nullptr;
  }
  int32_t GetFamily(const CPDF_ColorSpace* space) override { return FromSpace(space)->family; }
  int32_t CountComponents(const CPDF_ColorSpace* space) override {
    return FromSpace(space)->components;
  }
  float GetDefaultValue(const CPDF_ColorSpace*, int32_t) override { return 0; }
  // Packs the colour with red in the lowest byte. For RGB 1, 0.5, 0 the bytes are 255, 128 and 0,
  // and the result is 0x0080FF.
  int32_t GetRGB(const CPDF_ColorSpace* space, const float* v) override {
    auto byte = [](float f) {  // components beyond 0 to 1 (and NaN) are clamped
      // Written as a negated comparison because NaN fails every comparison and so ends up as 0
      // here.
      if (!(f > 0)) return 0;
      return f >= 1 ? 255 : static_cast<int32_t>(f * 255 + 0.5f);
    };
    switch (FromSpace(space)->family) {
      case PDF_CS_DEVICEGRAY:
        // Repeats the byte in all three channels: 0x80 becomes 0x808080.
        return byte(v[0]) * 0x010101;
      case PDF_CS_DEVICERGB:
        return byte(v[0]) | byte(v[1]) << 8 | byte(v[2]) << 16;
      case PDF_CS_DEVICECMYK:
        // Each ink removes its channel and black scales what is left. Magenta 1 with black 0.5 and
        // no other ink gives 128, 0, 128.
        return byte((1 - v[0]) * (1 - v[3])) | byte((1 - v[1]) * (1 - v[3])) << 8 |
               byte((1 - v[2]) * (1 - v[3])) << 16;
    }
    // Families without a colour of their own, such as patterns, have no RGB value.
    return -1;
  }

  // With shading set, the object is the shading itself; otherwise it is a pattern whose Shading
  // entry is looked up, and without that entry the type is 0, a tiling pattern. The result is
  // cached by address, so the first call for an object settles its type.
  CPDF_Pattern* LoadPattern(CPDF_Object* object, bool shading) override {
    auto& pattern = patterns_[object];
    if (!pattern) {
      CPDF_Dictionary* dict = object->GetDict();
      CPDF_Dictionary* shading_dict = shading ? dict : dict->GetDict("Shading");
      pattern.reset(new StandInPattern{shading_dict ? shading_dict->GetInteger("ShadingType") : 0});
    }
    return reinterpret_cast<CPDF_Pattern*>(pattern.get());
  }
  bool LoadShading(CPDF_Pattern* pattern) override {
    return reinterpret_cast<StandInPattern*>(pattern)->shading_type > 0;
  }
  bool GetMeshBBox(CPDF_Pattern* pattern, const CQZ_AffineMatrix& matrix, CQZ_RectF& box) override {
    // Types below 4 are not meshes and have no vertices, so the box is left untouched.
    if (reinterpret_cast<StandInPattern*>(pattern)->shading_type < 4) return false;
    // Starts from the zero rectangle and raises right and top, giving 0 0 10 10 before the matrix
    // is applied. A scale of 2 would turn this into 0 0 20 20.
    box = CQZ_RectF();
    box.right = box.top = 10;  // the vertices span 0..10
    box.Transform(matrix);
    return true;
  }

  CPDF_Image* LoadImage(CPDF_Stream* stream) override {
    // Keyed by object number, not by address: streams with the same number share the image that
    // was loaded first. The reference lets the new pointer be stored in the map directly.
    CPDF_Image*& image = images_[stream->GetObjNum()];
    if (!image) {
      image = new CPDF_Image(nullptr);
      image->LoadImageInfo(stream);
    }
    return image;
  }
  bool IsFormStream(uint32_t, bool&) override { return false; }

  StandInFont helvetica_;
  StandInSpace gray_{PDF_CS_DEVICEGRAY, 1};
  StandInSpace rgb_{PDF_CS_DEVICERGB, 3};
  StandInSpace cmyk_{PDF_CS_DEVICECMYK, 4};
  StandInSpace pattern_{PDF_CS_PATTERN, 1};

 private:
  // The keys of these three maps are the addresses of PDF objects, so an entry means something
  // only as long as its object is alive.
  std::map<const void*, std::unique_ptr<StandInFont>> fonts_;
  std::map<const void*, std::unique_ptr<StandInSpace>> spaces_;
  std::map<const void*, std::unique_ptr<StandInPattern>> patterns_;
  std::map<uint32_t, CPDF_Image*> images_;
};

// A direct stream holding the bytes, its dictionary read from text.
inline CPDF_Stream* NewStream(const std::string& data, const std::string& dict = "<<>>") {
  // The extra byte keeps the allocation from being empty when there is no data; the stream is
  // given the true size.
  uint8_t* bytes = static_cast<uint8_t*>(QZ_Alloc(data.size() + 1));
  std::memcpy(bytes, data.data(), data.size());
  // The cast is unchecked, so the text must read as a dictionary. The smart pointer lets go of it
  // because the stream takes it over.
  CPDF_Dictionary* parsed = static_cast<CPDF_Dictionary*>(pdf_test::Parse(dict).release());
  return new CPDF_Stream(bytes, static_cast<uint32_t>(data.size()), parsed);
}

// A page of the given content; its dictionary (MediaBox 0 0 200 200 unless
// the entries say otherwise) and resources are owned here.
class ContentPage {
 public:
  explicit ContentPage(const std::string& content, const std::string& resources = "<<>>",
                       const CPDF_ParseOptions* options = nullptr,
                       const std::string& entries = "/MediaBox [0 0 200 200]")
      : dict_(pdf_test::Parse("<< " + entries + " >>")) {
    // Resources and contents have to be in the dictionary before the page is parsed at the end of
    // the constructor. Both go to the dictionary, which then owns them.
    CPDF_Dictionary* dict = dict_->GetDict();
    dict->SetAt("Resources", pdf_test::Parse(resources).release());
    dict->SetAt("Contents", NewStream(content));
    Reparse(options);
  }
  // A new page over the dictionary as it is now, parsed.
  void Reparse(const CPDF_ParseOptions* options = nullptr) {
    // Destroys the former page, so pointers to it or to its objects are no longer valid. The
    // loader stays, and with it the fonts, spaces, patterns and images it has cached.
    page_.reset(new CPDF_Page);
    page_->Load(nullptr, dict(), false, &loader_);
    page_->ParseContent(options);
  }
  CPDF_Page& page() { return *page_; }
  CPDF_Dictionary* dict() { return dict_->GetDict(); }
  CPDF_Dictionary* resources() { return dict()->GetDict("Resources"); }
  StandInLoader& loader() { return loader_; }
  CPDF_PageObject* object(int index) {
    // An index with no object gives null, which a test can check before it looks further.
    CQZ_PtrList::Node* node = page_->GetObjectList().FindIndex(index);
    return node ? CPDF_PageObjectHolder::GetObjectAt(node) : nullptr;
  }

 private:
  // Members are destroyed in reverse order, so the page goes first, while the dictionary and
  // loader it was loaded with still exist. Keep this order.
  pdf_test::ObjectPtr dict_;
  StandInLoader loader_;
  std::unique_ptr<CPDF_Page> page_;
};

inline std::string Number(float value) {
  char text[32];
  // Negative zero compares equal to 0 and is replaced, so it prints as "0" and not as "-0". %g
  // drops trailing zeros and rounds to six significant digits, which hides small float errors.
  std::snprintf(text, sizeof(text), "%g", value == 0 ? 0.0f : value);
  return text;
}

inline std::string Box(const CQZ_RectF& box) {
  // Left, bottom, right, top: the order of a PDF rectangle array, so the text can be compared with
  // the content's numbers.
  return Number(box.left) + " " + Number(box.bottom) + " " + Number(box.right) + " " +
         Number(box.top);
}

// "kind box" plus what matters of the kind.
inline std::string Describe(const CPDF_PageObject* object) {
  // A filled path of five points might read "path fill 1 stroke 0 points 5 [0 0 10 10]". The tests
  // compare this text literally, so a change of wording or spacing here changes the expected
  // strings too.
  std::string text;
  switch (object->GetType()) {
    case PDF_PAGEOBJ_TEXT: {
      const CPDF_TextObject* t = static_cast<const CPDF_TextObject*>(object);
      text = "text " + std::to_string(t->CountChars()) + " at " + Number(t->GetPosX()) + " " +
             Number(t->GetPosY());
      break;
    }
    case PDF_PAGEOBJ_PATH: {
      const CPDF_PathObject* p = static_cast<const CPDF_PathObject*>(object);
      text = "path fill " + std::to_string(p->fill_type) + " stroke " + std::to_string(p->stroke) +
             " points " + std::to_string(p->path.GetPath()->GetPointCount());
      break;
    }
    case PDF_PAGEOBJ_IMAGE:
      text = "image";
      break;
    case PDF_PAGEOBJ_SHADING:
      text = "shading";
      break;
    case PDF_PAGEOBJ_FORM:
      // Gives the number of objects inside the form without describing them; its holder can be
      // passed to the other overload.
      text = "form " +
             std::to_string(static_cast<const CPDF_FormObject*>(object)->form->CountObjects());
      break;
  }
  text += " [" + Box(object->bbox) + "]";
  // Added only for an object that has a clip path, so unclipped cases stay short.
  if (object->clip_path) text += " clip " + std::to_string(object->clip_path.GetPathCount());
  return text;
}

// Joins the descriptions in list order with "; " between them. A holder without objects gives an
// empty string.
inline std::string Describe(const CPDF_PageObjectHolder& holder) {
  std::string text;
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetHead(); node; node = node->next) {
    if (!text.empty()) text += "; ";
    text += Describe(CPDF_PageObjectHolder::GetObjectAt(node));
  }
  return text;
}

}  // namespace content_test
