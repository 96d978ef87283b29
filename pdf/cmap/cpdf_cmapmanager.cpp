/*
 * Hands out shared CMaps and CID-to-Unicode maps, creating each on first request and keeping it
 * until the manager goes. Loading a CMap can call GetDataFile while lock_ is already held, so the
 * code relies on the same thread being able to take the lock twice. ReloadAll(true) fills CMaps in
 * place, so pointers handed out earlier stay valid.
 */
#include "pdf/cmap/cpdf_cmapmanager.h"

#include "pdf/cmap/cpdf_cid2unicodemap.h"
#include "pdf/cmap/cpdf_cjkdatafile.h"
#include "pdf/cmap/cpdf_cmap.h"
#include "pdf/cpdf_modulemanager.h"

CPDF_CMapManager::~CPDF_CMapManager() {
  ReloadAll(false);
  delete data_file_;
}

CPDF_CMap* CPDF_CMapManager::GetPredefinedCMap(CQZ_String8View name, bool prompt) {
  CQZ_LockGuard guard(&lock_);
  void* found = nullptr;
  if (cmaps_.Lookup(name, found)) return static_cast<CPDF_CMap*>(found);
  CPDF_CMap* cmap = new CPDF_CMap;
  if (!cmap) return nullptr;
  // The result is not needed: a CMap that failed to load is cached as well, and ReloadAll(true)
  // can fill it later.
  cmap->LoadPredefined(this, name, prompt);
  if (!cmaps_.SetAt(name, cmap)) {
    delete cmap;
    return nullptr;
  }
  return cmap;
}

CPDF_CID2UnicodeMap* CPDF_CMapManager::GetCID2UnicodeMap(int32_t charset, bool prompt) {
  if (charset <= PDF_CHARSET_NONE || charset >= PDF_CHARSET_COUNT) return nullptr;
  CQZ_LockGuard guard(&lock_);
  if (!cid2unicode_[charset]) {
    cid2unicode_[charset] = new CPDF_CID2UnicodeMap;
    if (cid2unicode_[charset]) cid2unicode_[charset]->Load(this, charset, prompt);
  }
  return cid2unicode_[charset];
}

CPDF_CJKDataFile* CPDF_CMapManager::GetDataFile(bool prompt) {
  CQZ_LockGuard guard(&lock_);
  if (data_file_) return data_file_;
  CPDF_ModuleManager* modules = CPDF_ModuleManager::Get();
  if (!modules) return nullptr;
  const CQZ_String8 path = modules->GetSupportFilePath(PDF_CJK_COMPONENT, PDF_CJK_DATA_FILE);
  data_file_ = CPDF_CJKDataFile::Open(path);
  if (data_file_ || !prompt || asked_) return data_file_;
  // Set before asking, so a refusal is remembered too; later calls still try to open the file but
  // do not ask again.
  asked_ = true;
  if (modules->NotifyMissingComponent(PDF_CJK_COMPONENT) == 0) return nullptr;
  data_file_ = CPDF_CJKDataFile::Open(path);
  return data_file_;
}

void CPDF_CMapManager::ReloadAll(bool reload) {
  CQZ_LockGuard guard(&lock_);
  void* position = cmaps_.GetStartPosition();
  while (position) {
    CQZ_String8 name;
    void* value = nullptr;
    cmaps_.GetNextAssoc(position, name, value);
    CPDF_CMap* cmap = static_cast<CPDF_CMap*>(value);
    if (reload) {
      cmap->Reload(this, false);
    } else {
      delete cmap;
    }
  }
  // The loop has deleted the values, so the map must drop its pointers to them.
  if (!reload) cmaps_.RemoveAll();
  for (int32_t charset = 0; charset < PDF_CHARSET_COUNT; ++charset) {
    if (!cid2unicode_[charset]) continue;
    if (reload) {
      cid2unicode_[charset]->Load(this, charset, false);
    } else {
      delete cid2unicode_[charset];
      cid2unicode_[charset] = nullptr;
    }
  }
}
