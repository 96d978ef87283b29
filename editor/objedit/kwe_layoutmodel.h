// The arithmetic of the page layout editor: the edited page box (MediaBox)
// and content box (CropBox) with the page's rotation in quarter turns, the
// preview rectangles where they appear in the canvas, the handles and what
// a drag of one does to the boxes, rotation steps and zoom. Boxes are in
// page units and keep fractions; drags move them by whole units.
#pragma once

// A box in page units, lower-left and upper-right corners.
struct KWE_LayoutBox {
  double llx = 0, lly = 0, urx = 0, ury = 0;
  double Width() const { return urx > llx ? urx - llx : llx - urx; }
  double Height() const { return ury > lly ? ury - lly : lly - ury; }
  bool operator==(const KWE_LayoutBox& o) const {
    return llx == o.llx && lly == o.lly && urx == o.urx && ury == o.ury;
  }
  bool operator!=(const KWE_LayoutBox& o) const { return !(*this == o); }
};

// A client rectangle in pixels, y downward.
struct KWE_PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// What a pointer gesture edits.
enum : int {
  KWE_LAYOUT_NONE = 0,
  KWE_LAYOUT_PAGE_SIZE = 1,
  KWE_LAYOUT_CLIP_CONTENT = 2,
  KWE_LAYOUT_FREE_ROTATE = 3,
};

// Drag modes: the handle taken, or the whole content box.
enum : int {
  KWE_DRAG_NONE = 0,
  KWE_DRAG_TOP_LEFT = 1,
  KWE_DRAG_TOP = 2,
  KWE_DRAG_TOP_RIGHT = 3,
  KWE_DRAG_RIGHT = 4,
  KWE_DRAG_BOTTOM_RIGHT = 5,
  KWE_DRAG_BOTTOM = 6,
  KWE_DRAG_BOTTOM_LEFT = 7,
  KWE_DRAG_LEFT = 8,
  KWE_DRAG_MOVE = 9,
};

// The preview keeps this many pixels free round the fitted page (each side
// half of it).
constexpr int KWE_LAYOUT_FIT_MARGIN = 50;
// The handles are squares of this half size round their centre.
constexpr int KWE_LAYOUT_HANDLE_HALF = 4;
// The smallest preview scale: below it a page would vanish from the preview.
constexpr double KWE_LAYOUT_MIN_SCALE = 0.01;

// Page units a box edge may lie from the origin: far beyond any real page.
// A file's larger numbers are brought to it, so that the boxes' arithmetic
// and the integers written back for them stay in range.
constexpr double KWE_MAX_BOX_COORD = 1 << 24;

// The box of the file's four numbers (llx, lly, urx, ury), each brought
// into +-KWE_MAX_BOX_COORD; false, with the box untouched, when one is not
// a number.
bool KWE_BoxFromFileNumbers(const double (&values)[4], KWE_LayoutBox* box);

// Whether a box number is written back as an integer: whole and in range.
bool KWE_IsWholeBoxNumber(double value);

class KWE_LayoutModel {
 public:
  // Both boxes become the starting ones; the content box of a page without
  // one is the page box. baseQuarterTurns is brought into 0 .. 3.
  void Init(const KWE_LayoutBox& pageBox, const KWE_LayoutBox& contentBox, int baseQuarterTurns);

  // The preview rectangles for the client rectangle at the screen's dots
  // per inch; with fit the scale becomes the one that fits the page.
  void Relayout(bool fit, const KWE_PixelRect& client, double dpiX, double dpiY);

  int Rotation() const { return (base_ + added_) & 3; }
  int BaseRotation() const { return base_; }
  int AddedRotation() const { return added_; }
  // Adds quarter turns (negative: anticlockwise), keeping base + added in 0 .. 3.
  void AddQuarterTurns(int turns);
  // A rotation chosen in degrees (0, 90, 180, 270).
  void SetRotationDegrees(int degrees);
  void Reset();
  bool HasChanges() const;

  // The handle or body under the point for the operation; KWE_DRAG_NONE.
  int HitTest(int operation, int x, int y) const;
  // The eight handles of a frame: top, right, bottom, left centres, then
  // bottom-right, bottom-left, top-left, top-right.
  static void HandleRects(const KWE_PixelRect& frame, KWE_PixelRect handles[8]);
  // The outline a drag from the frame by (dx, dy) pixels shows.
  static KWE_PixelRect DragOutline(const KWE_PixelRect& frame, int mode, int dx, int dy);
  // Applies a finished drag of (dx, dy) pixels (y downward) to the box the
  // operation edits.
  void ApplyDrag(int operation, int mode, int dx, int dy);

  // Typed row values; widths and heights of 0 or less become 1, a content
  // box left or bottom is kept inside the page box.
  double SetPageWidth(double value);
  double SetPageHeight(double value);
  double SetContentLeft(double value);
  double SetContentBottom(double value);
  double SetContentWidth(double value);
  double SetContentHeight(double value);

  // Moves a preview larger than the client by up to (dx, dy) pixels, no
  // further than its hidden part on that side; the offset stays through
  // later relayouts. False when nothing moved.
  bool ScrollBy(int dx, int dy);
  // The scroll bar's view of that offset: the pixels of the preview above
  // (left of) the client, 0 to the range less the client's height (width);
  // 0 when the preview fits.
  int ScrollPosition(bool vertical) const;
  // Scrolls so that the position becomes pixels (kept within the range).
  bool ScrollToPosition(bool vertical, int pixels);

  // Zoom over the preview steps; false when no step lies beyond.
  bool ZoomIn();
  bool ZoomOut();
  bool CanZoomIn() const;
  bool CanZoomOut() const;
  void SetScale(double scale);

  // Where the page's display box (left, right, bottom, top in page units)
  // is drawn, turned by the added quarter turns: x, y, width, height.
  KWE_PixelRect RenderRect(double boxLeft, double boxRight, double boxBottom, double boxTop) const;

  const KWE_LayoutBox& PageBox() const { return page_; }
  const KWE_LayoutBox& ContentBox() const { return content_; }
  const KWE_LayoutBox& StartPageBox() const { return start_page_; }
  const KWE_LayoutBox& StartContentBox() const { return start_content_; }
  const KWE_PixelRect& PagePreview() const { return page_rect_; }
  const KWE_PixelRect& ContentPreview() const { return content_rect_; }
  double Scale() const { return scale_; }
  bool Fitted() const { return fitted_; }
  // Scroll ranges: the preview's size beyond the client, 0 when it fits.
  int VerticalRange() const { return v_range_; }
  int HorizontalRange() const { return h_range_; }

 private:
  // Page units of a pixel offset at the current scale, truncated.
  int UnitsX(int pixels) const;
  int UnitsY(int pixels) const;
  void MoveContentEdges(int mode, double px, double py);

  KWE_LayoutBox page_, content_, start_page_, start_content_;
  int base_ = 0;
  int added_ = 0;
  double scale_ = 1.0;
  bool fitted_ = true;
  double dpi_x_ = 96, dpi_y_ = 96;
  KWE_PixelRect page_rect_, content_rect_;
  KWE_PixelRect client_;
  int scroll_x_ = 0, scroll_y_ = 0;  // the preview's offset from centred
  int v_range_ = 0, h_range_ = 0;
};
