/*
 * Names fonts, colour spaces and other objects for the content of one page or form, entering them
 * in the holder's Resources when no equal entry is there. The free functions settle which
 * dictionary is used and who owns the object, then leave the search and the naming to
 * PDF_RealizeResource. CPDF_HolderResourceNames puts a cache in front of them that is keyed by
 * address, so an object must outlive the cache it was asked through.
 */
#include "pdfwrite/pdf_holderresources.h"

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdfwrite/pdf_resourcenaming.h"

CPDF_Dictionary* PDF_GetHolderResources(CPDF_PageObjectHolder* holder, bool create) {
  if (!holder || !holder->GetDict()) return nullptr;
  CPDF_Dictionary* resources = holder->GetResources();
  CPDF_Stream* form_stream = holder->GetStream();
  // Whatever GetResources gives for such a form is not its own, so it is dropped; without create
  // the caller then gets null.
  if (form_stream && !holder->GetDict()->KeyExist("Resources")) resources = nullptr;
  if (resources || !create || !holder->GetDocument()) return resources;
  CPDF_ObjectStore* store = holder->GetDocument()->GetStore();
  auto* made = new CPDF_Dictionary;
  // Number 0 means the store did not take the dictionary, which is then still ours to release.
  uint32_t objnum = made ? store->AddIndirectObject(made) : 0;
  if (!objnum) {
    if (made) made->Release();
    return nullptr;
  }
  holder->GetDict()->SetAtReference("Resources", store, objnum);
  // Keeps the holder's pointer in step with its dictionary, so that a later call finds this one
  // instead of making another.
  holder->SetResources(made);
  return made;
}

CQZ_String8 PDF_RealizeHolderResource(CPDF_PageObjectHolder* holder, CPDF_Object* object,
                                      CQZ_PtrMap* import_map, CQZ_String8View category,
                                      CPDF_Object** realized) {
  if (realized) *realized = nullptr;
  if (!holder || !object) return CQZ_String8();
  CPDF_Dictionary* resources = PDF_GetHolderResources(holder, true);
  if (!resources) return CQZ_String8();
  // PDF_RealizeResource takes over a direct object: it passes to the store, or is released when an
  // equal entry exists. A clone has no container and can meet either end while the caller's object
  // stays intact.
  if (!import_map && !object->GetObjNum()) {
    object = object->Clone();
    if (!object) return CQZ_String8();
  }
  return PDF_RealizeResource(holder->GetDocument(), holder->GetDict(), resources, object,
                             import_map, category, realized);
}

CQZ_String8 PDF_RealizeFont(CPDF_PageObjectHolder* holder, const CPDF_Font* font) {
  CPDF_Dictionary* dict = font ? font->GetFontDict() : nullptr;
  if (!dict) return CQZ_String8();
  return PDF_RealizeHolderResource(holder, dict, nullptr, "Font", nullptr);
}

CQZ_String8 PDF_RealizeColorSpace(CPDF_PageObjectHolder* holder, const CPDF_ColorSpace* space) {
  if (!space) return CQZ_String8();
  // The array is tested first, so a pattern space that has one is entered as a resource and does
  // not end up as the bare "Pattern".
  if (const CPDF_Array* array = space->GetArray()) {
    return PDF_RealizeHolderResource(holder, const_cast<CPDF_Array*>(array), nullptr, "ColorSpace",
                                     nullptr);
  }
  switch (space->GetFamily()) {
    case PDF_CS_DEVICEGRAY:
      return CQZ_String8("DeviceGray");
    case PDF_CS_DEVICERGB:
      return CQZ_String8("DeviceRGB");
    case PDF_CS_DEVICECMYK:
      return CQZ_String8("DeviceCMYK");
    case PDF_CS_PATTERN:
      return CQZ_String8("Pattern");
  }
  return CQZ_String8();
}

bool CPDF_HolderResourceNames::Find(const void* key, CQZ_String8& name) const {
  void* index = nullptr;
  if (!indices_.Lookup(key, index)) return false;
  // Positions are kept from 1: the first name is stored as 1 and read from names_[0].
  name = names_[static_cast<int32_t>(reinterpret_cast<uintptr_t>(index)) - 1];
  return true;
}

void CPDF_HolderResourceNames::Keep(const void* key, const CQZ_String8& name) {
  // An empty name is not kept, so a failed request is tried again next time. Adding comes first
  // because the size after it is the stored position.
  if (name.IsEmpty() || !names_.Add(name)) return;
  indices_.SetAt(key, reinterpret_cast<void*>(static_cast<uintptr_t>(names_.GetSize())));
}

// The category is not part of the key, so one object must be asked for under one category.
CQZ_String8 CPDF_HolderResourceNames::Resource(CPDF_Object* object, CQZ_String8View category) {
  return Cached(object, [&] {
    return PDF_RealizeHolderResource(holder_, object, nullptr, category, nullptr);
  });
}

CQZ_String8 CPDF_HolderResourceNames::Font(const CPDF_Font* font) {
  return Cached(font, [&] { return PDF_RealizeFont(holder_, font); });
}

CQZ_String8 CPDF_HolderResourceNames::ColorSpace(const CPDF_ColorSpace* space) {
  return Cached(space, [&] { return PDF_RealizeColorSpace(holder_, space); });
}
