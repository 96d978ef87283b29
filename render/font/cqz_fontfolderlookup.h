// The native stand-in for the system's installed fonts: it lists the font
// files of the given folders (by default the Debian font folders), reads
// their names, styles and charsets from the faces' own tables, matches a request by face
// name and style the way the system does, and reads the files directly. The
// mapper's decisions are then the same as over the Windows font list. What
// a scan found may be kept in a cache file, which later processes take while
// no folder or font file of it has changed.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/cqz_stringarray.h"
#include "base/iqz_systemfontlookup.h"

// Font files the scan takes at most, and how deep it descends into folders:
// a Debian system with every font package has a few thousand.
constexpr int32_t QZ_MAX_FOLDER_FONT_FILES = 20000;
constexpr int32_t QZ_MAX_FONT_FOLDER_DEPTH = 8;
// Faces of one collection file the scan reads at most.
constexpr int32_t QZ_MAX_FOLDER_COLLECTION_FACES = 64;
// A larger cache file is not read: one of 20,000 files of 64 faces each
// with long names stays well under it.
constexpr int64_t QZ_MAX_FONT_CACHE_BYTES = int64_t(256) << 20;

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

  // Keeps the scan's findings in the file at path, whose folder must exist,
  // and takes the faces from it while the folders and font files are as
  // they were; called before the first lookup.
  void UseCacheFile(const CQZ_String8& path) { cache_path_ = path; }

  void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) override;
  IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest& request) override;

  struct Face;

 private:
  class Font;
  // A listed path's size (kStampFolder for a folder, kStampMissing when
  // it is not there) and its modification time in nanoseconds.
  struct Stamp {
    int64_t size;
    int64_t modified_ns;
  };

  void Scan();
  void ListFontFiles(const CQZ_String8& folder, int32_t depth, CQZ_StringArray* files);
  static Stamp StampOf(const CQZ_String8& path);
  void AddStamp(const CQZ_String8& path);
  void ScanFile(const CQZ_String8& path);
  bool AddFace(Face* face);
  void ForgetFaces();
  bool LoadCache();
  void SaveCache() const;
  bool StampsAreCurrent() const;
  const Face* MatchByName(const QZ_SystemFontRequest& request, CQZ_String8* face_name) const;
  const Face* MatchByCharset(uint8_t charset) const;

  CQZ_Lock lock_;
  CQZ_String8 folders_;
  bool local_names_;
  CQZ_String8 cache_path_;
  CQZ_StringArray stamp_paths_;  // when a cache is kept: every folder and file listed
  CQZ_TypedArray<Stamp> stamps_;
  bool scanned_ = false;
  Face** faces_ = nullptr;  // owned array of owned faces
  int32_t face_count_ = 0;
  int32_t face_capacity_ = 0;
};
