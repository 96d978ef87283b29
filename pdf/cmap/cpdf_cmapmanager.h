// The process-wide cache of predefined CMaps by name and of one
// CID-to-Unicode map per charset, and the CJK data file they may read.
// The font globals hold it.
#pragma once

#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_stringmap.h"
#include "pdf/cmap/cpdf_embeddedcmap.h"

class CPDF_CID2UnicodeMap;
class CPDF_CJKDataFile;
class CPDF_CMap;
class CPDF_FontGlobals;

// The component name under which the data file's folder is registered,
// and the file's name.
constexpr const char* PDF_CJK_COMPONENT = "Eastern Asian Language Support";
constexpr const char* PDF_CJK_DATA_FILE = "ZPDFCJK.BIN";

class CPDF_CMapManager : public CQZ_Allocated {
 public:
  // globals: the font globals that hold this manager and the built-in lists.
  explicit CPDF_CMapManager(const CPDF_FontGlobals* globals) : globals_(globals) {}
  // Deletes every CMap and map and closes the data file.
  ~CPDF_CMapManager();
  CPDF_CMapManager(const CPDF_CMapManager&) = delete;
  CPDF_CMapManager& operator=(const CPDF_CMapManager&) = delete;

  // The CMap of the name (a leading "/" is skipped), cached under the name
  // as given whether it loaded or not; owned by the manager. Null only when
  // memory runs out.
  CPDF_CMap* GetPredefinedCMap(CQZ_String8View name, bool prompt);
  // The map of a charset 1 to 5, loaded on first request; owned by the
  // manager. Null for other charsets.
  CPDF_CID2UnicodeMap* GetCID2UnicodeMap(int32_t charset, bool prompt);
  // The open data file, opened on first need; prompt asks the application
  // once per process when it is missing. Null when there is none.
  CPDF_CJKDataFile* GetDataFile(bool prompt);
  // reload: load again what did not load (under the lock); otherwise
  // delete every CMap and map.
  void ReloadAll(bool reload);

  const CPDF_FontGlobals* GetFontGlobals() const { return globals_; }

 private:
  CQZ_Lock lock_;
  const CPDF_FontGlobals* globals_;
  bool asked_ = false;
  CPDF_CJKDataFile* data_file_ = nullptr;
  CQZ_StringMap cmaps_;  // name -> CPDF_CMap
  CPDF_CID2UnicodeMap* cid2unicode_[PDF_CHARSET_COUNT] = {};
};
