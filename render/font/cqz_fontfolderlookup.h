// The native stand-in for the system's installed fonts: it lists the font
// files of the given folders (by default the Debian font folders), reads
// their names, styles and charsets from the faces' own tables, matches a request by face
// name and style the way the system does, and reads the files directly. The
// mapper's decisions are then the same as over the Windows font list.
#pragma once

#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/iqz_systemfontlookup.h"

// Font files the scan takes at most, and how deep it descends into folders:
// a Debian system with every font package has a few thousand.
constexpr int32_t QZ_MAX_FOLDER_FONT_FILES = 20000;
constexpr int32_t QZ_MAX_FONT_FOLDER_DEPTH = 8;
// Faces of one collection file the scan reads at most.
constexpr int32_t QZ_MAX_FOLDER_COLLECTION_FACES = 64;

class CQZ_FontFolderLookup : public IQZ_SystemFontLookup, public CQZ_Allocated {
 public:
  // folders: paths separated by ':'; empty for the Debian font folders.
  // local_names: also list and match the family names of other languages,
  // as a system in such a language does; by default only the US English
  // names, as an English system (and Wine in English) does.
  explicit CQZ_FontFolderLookup(const CQZ_String8& folders = CQZ_String8(),
                                bool local_names = false);
  ~CQZ_FontFolderLookup() override;
  CQZ_FontFolderLookup(const CQZ_FontFolderLookup&) = delete;
  CQZ_FontFolderLookup& operator=(const CQZ_FontFolderLookup&) = delete;

  void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) override;
  IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest& request) override;

  struct Face;

 private:
  class Font;

  void Scan();
  void ScanFile(const CQZ_String8& path);
  bool AddFace(Face* face);
  const Face* MatchByName(const QZ_SystemFontRequest& request, CQZ_String8* face_name) const;
  const Face* MatchByCharset(uint8_t charset) const;

  CQZ_Lock lock_;
  CQZ_String8 folders_;
  bool local_names_;
  bool scanned_ = false;
  Face** faces_ = nullptr;  // owned array of owned faces
  int32_t face_count_ = 0;
  int32_t face_capacity_ = 0;
};
