// The native stand-in for measuring installed fonts: it creates a font
// through a system font lookup (the font folders natively), reads its
// program and measures it with FreeType the way the system reports outline
// metrics and char widths, so that fonts added to documents natively get
// the same dictionaries as on Windows.
#pragma once

#include "base/cqz_memorymanager.h"
#include "base/iqz_fontmetricssource.h"

class CQZ_FontFileMetrics : public IQZ_FontMetricsSource, public CQZ_Allocated {
 public:
  // lookup: the system fonts to measure, or null for the installed seam
  // (QZ_GetSystemFontLookup) at each call; not owned.
  explicit CQZ_FontFileMetrics(IQZ_SystemFontLookup* lookup = nullptr) : lookup_(lookup) {}

  IQZ_MeasuredFont* CreateMeasuredFont(const QZ_SystemFontRequest& description) override;
  bool FindTrueTypeFont(QZ_SystemFontRequest* description) override;

 private:
  IQZ_SystemFontLookup* Lookup() const;

  IQZ_SystemFontLookup* lookup_;
};
