// A layout rectangle (output coordinates) and the content rectangle the
// layout stored (internal coordinates).
#pragma once

#include "base/cqz_rect.h"

class CPDF_LayoutFrame {
 public:
  virtual ~CPDF_LayoutFrame() = default;
  virtual void SetLayoutRect(const CQZ_RectF& rect) { layout_rect_ = rect; }
  virtual const CQZ_RectF& GetLayoutRect() const { return layout_rect_; }
  virtual void SetContentRect(const CQZ_RectF& rect) { content_rect_ = rect; }
  virtual CQZ_RectF GetContentRect() const { return content_rect_; }

 protected:
  CQZ_RectF layout_rect_;
  CQZ_RectF content_rect_;
};
