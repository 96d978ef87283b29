/*
 * Keeps one process-wide font metrics source in an atomic pointer, where null means the built-in
 * source that has no fonts, so the getter and the setter hand out a usable object either way.
 */
#include "base/iqz_fontmetricssource.h"

#include <atomic>

namespace {

class CQZ_NoFontMetrics : public IQZ_FontMetricsSource {
 public:
  IQZ_MeasuredFont* CreateMeasuredFont(const QZ_SystemFontRequest&) override { return nullptr; }
  bool FindTrueTypeFont(QZ_SystemFontRequest*) override { return false; }
};

std::atomic<IQZ_FontMetricsSource*> g_installed_source{nullptr};

// Never destroyed, so that code running at exit still finds it.
IQZ_FontMetricsSource* NoSource() {
  static IQZ_FontMetricsSource* const source = new CQZ_NoFontMetrics;
  return source;
}

}  // namespace

IQZ_FontMetricsSource* QZ_GetFontMetricsSource() {
  IQZ_FontMetricsSource* source = g_installed_source.load(std::memory_order_acquire);
  return source ? source : NoSource();
}

IQZ_FontMetricsSource* QZ_SetFontMetricsSource(IQZ_FontMetricsSource* source) {
  // The replaced source is returned and not deleted here, so its lifetime stays with the code that
  // installed it.
  IQZ_FontMetricsSource* previous = g_installed_source.exchange(source, std::memory_order_acq_rel);
  return previous ? previous : NoSource();
}
