// The system's installed fonts through GDI: EnumFontFamiliesExA lists the
// families, CreateFontA selected into a DISPLAY device context answers a
// request the way Windows matches faces, and GetFontData reads the bytes.
// The Windows side installs it as the system font lookup at start-up.
#pragma once

#include "base/iqz_systemfontlookup.h"

class CQZ_GdiFontLookup : public IQZ_SystemFontLookup {
 public:
  void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) override;
  IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest& request) override;
};

// Installs one process-wide CQZ_GdiFontLookup as the system font lookup.
void QZ_InstallGdiFontLookup();
