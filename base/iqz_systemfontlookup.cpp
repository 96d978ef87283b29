/*
 * Holds the process-wide system font lookup in an atomic pointer and substitutes a shared lookup
 * that finds nothing while none is installed, so callers need no null check.
 */
#include "base/iqz_systemfontlookup.h"

#include <atomic>

namespace {

class CQZ_NoSystemFonts : public IQZ_SystemFontLookup {
 public:
  void EnumerateFamilies(IQZ_SystemFontFamilyVisitor*) override {}
  IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest&) override { return nullptr; }
};

std::atomic<IQZ_SystemFontLookup*> g_installed_lookup{nullptr};

// Never destroyed, so that code running at exit still finds it.
IQZ_SystemFontLookup* NoLookup() {
  static IQZ_SystemFontLookup* const lookup = new CQZ_NoSystemFonts;
  return lookup;
}

}  // namespace

IQZ_SystemFontLookup* QZ_GetSystemFontLookup() {
  IQZ_SystemFontLookup* lookup = g_installed_lookup.load(std::memory_order_acquire);
  return lookup ? lookup : NoLookup();
}

IQZ_SystemFontLookup* QZ_SetSystemFontLookup(IQZ_SystemFontLookup* lookup) {
  // Reading and replacing are one step, so of two concurrent installs the later gets back what the
  // earlier put in.
  IQZ_SystemFontLookup* previous = g_installed_lookup.exchange(lookup, std::memory_order_acq_rel);
  return previous ? previous : NoLookup();
}
