// Installed fonts measured through GDI: CreateFontIndirectA one em 1000
// units high selected into a DISPLAY device context, GetOutlineTextMetricsA
// and GetCharWidthA, and EnumFontFamiliesExA on the screen's context to find
// a TrueType face. The Windows side installs it as the font-metrics source.
#pragma once

#include "base/iqz_fontmetricssource.h"

class CQZ_GdiFontMetrics : public IQZ_FontMetricsSource {
 public:
  IQZ_MeasuredFont* CreateMeasuredFont(const QZ_SystemFontRequest& description) override;
  bool FindTrueTypeFont(QZ_SystemFontRequest* description) override;
};

// Installs one process-wide CQZ_GdiFontMetrics as the font-metrics source.
void QZ_InstallGdiFontMetrics();
