// The Windows loaders over a module's embedded resources: bitmaps (also
// recoloured with the system's button colours), icons, cursors, menus,
// accelerator tables, toolbars, dialogs and dialog bars, each made from the
// decoded entry as the system's own loaders would make it from a module's
// resource section.
#pragma once

#include <windows.h>

#include "editor/services/modres/ckwe_moduleresources.h"

class CDialog;
class CDialogBar;
class CToolBar;
class CWnd;

class CKWE_WinModuleResources : public CKWE_ModuleResources {
 public:
  // Null when memory runs out. The table must outlive the provider.
  static CKWE_WinModuleResources* Create(const CKWE_ModuleResourceTable& table);

  // Every loader gives its empty value (null, 0) when the entry is missing
  // or damaged; the handles are the caller's.
  HBITMAP LoadBitmap(uint32_t id) const;
  // The bitmap with black, greys and white of its first sixteen colours
  // turned into the system's button colours (white in place of every one
  // but black when monochrome).
  HBITMAP LoadSysColorBitmap(uint32_t id, bool monochrome) const;
  HICON LoadIcon(uint32_t group_id) const;
  HCURSOR LoadCursor(uint32_t group_id) const;
  HMENU LoadMenu(uint32_t id) const;
  HACCEL LoadAccelerators(uint32_t id) const;
  BOOL LoadToolBar(CToolBar* toolbar, uint32_t id) const;
  // The decoded template, attached to the dialog for a modal run; the
  // caller frees it with FreeResource once the dialog is gone.
  KWE_ResourceBytes InitModalDialog(CDialog* dialog, uint32_t id, CWnd* parent) const;
  BOOL CreateModelessDialog(CDialog* dialog, uint32_t id, CWnd* parent) const;
  BOOL CreateDialogBar(CDialogBar* bar, CWnd* parent, uint32_t template_id, UINT style,
                       UINT control_id) const;
  static void* LockEntry(void* memory) { return memory ? GlobalLock(memory) : nullptr; }
  static BOOL UnlockEntry(void* memory) { return memory ? GlobalUnlock(memory) : FALSE; }

 private:
  explicit CKWE_WinModuleResources(const CKWE_ModuleResourceTable& table)
      : CKWE_ModuleResources(table) {}
  HICON LoadIconOrCursor(uint32_t group_id, bool icon) const;
};

// Where the pixels of a decoded bitmap start, or 0 when the header, the
// colour table or the rows do not fit in size bytes (4- and 8-bit tables
// have biClrUsed entries, or all 2^bits when it is 0).
uint32_t KWE_BitmapPixelOffset(const uint8_t* dib, uint32_t size);
