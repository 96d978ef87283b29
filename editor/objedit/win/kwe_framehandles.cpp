/*
 * Paints the transform frame's handles straight onto a device context, one glyph pixel at a time.
 * KWE_DrawFrameHandles turns the frame's device rectangle into glyph positions for the scale mode
 * or for the rotate and shear mode, DrawGlyph walks each pattern, and KWE_HandlePixelColour picks
 * a contrasting colour from the pixel already there. The page therefore has to be painted before
 * the handles.
 */
#include "editor/objedit/win/kwe_framehandles.h"

#include "editor/objedit/ckwe_transformframe.h"

namespace {

// A glyph: rows from the top, X set.
struct Glyph {
  // Must match the pattern: DrawGlyph reads height rows of width characters without checking their
  // lengths.
  int width, height;
  const char* const* rows;
};

const char* const kSquare[] = {"XXXXXXX", "XXXXXXX", "XXXXXXX", "XXXXXXX",
                               "XXXXXXX", "XXXXXXX", "XXXXXXX"};
const char* const kScaleCentre[] = {"XX...XX", "XXX.XXX", ".XXXXX.", "..XXX..",
                                    ".XXXXX.", "XXX.XXX", "XX...XX"};
const char* const kRotateCentre[] = {
    "....XXXXX....", "..XX.....XX..", ".X.........X.", ".X.........X.", "X...........X",
    "X....XXX....X", "X....XXX....X", "X....XXX....X", "X...........X", ".X.........X.",
    ".X.........X.", "..XX.....XX..", "....XXXXX...."};
const char* const kArrowTopLeft[] = {
    ".......XXXXXXX", "........XXXXXX", ".......XXXXXX.", ".....XXXXXXX..", "....XXX..XX...",
    "...XX....X....", "...XX.........", "X.XX..........", "XXXX..........", "XXXXXX........",
    "XXXXX.........", "XXXX..........", "XXX...........", "XX............"};
const char* const kArrowTopRight[] = {
    "XXXXXXXX......", ".XXXXXX.......", "..XXXXXX......", ".......XXX....", "....XX..XXX...",
    ".....X....XX..", "..........XX..", "...........XX.", "...........XXX", ".........XXXXX",
    "..........XXXX", "...........XXX", "............XX", ".............X"};
const char* const kArrowBottomLeft[] = {
    "X.............", "XX............", "XXX...........", "XXXX..........", "XXXXX.........",
    "XXXXXX........", "XXXX..........", "X.XX..........", "...XX.........", "...XX....X....",
    "....XXX..XX...", ".......XXXXX..", ".......XXXXXX.", "........XXXXXX"};
const char* const kArrowBottomRight[] = {
    "............X", "...........XX", "..........XXX", ".........XXXX", "........XXXXX",
    "..........XXX", "..........XX.", ".........XX..", "....X....XX..", "...XX..XXX...",
    "..XXXXXXX....", ".XXXXXX......", "XXXXXX......."};
const char* const kShearH[] = {"....XX...XX...", "..XXXX...XXXX.", "XXXXXXXXXXXXXX",
                               "..XXXX...XXXX.", "....XX...XX..."};
const char* const kShearV[] = {".....", ".....", ".XXX.", ".XXX.", "XXXXX", "XXXXX", ".....",
                               ".....", ".....", "XXXXX", "XXXXX", ".XXX.", ".XXX."};

const Glyph kSquareGlyph{7, 7, kSquare};
const Glyph kScaleCentreGlyph{7, 7, kScaleCentre};
const Glyph kRotateCentreGlyph{13, 13, kRotateCentre};
const Glyph kTopLeftGlyph{14, 14, kArrowTopLeft};
const Glyph kTopRightGlyph{14, 14, kArrowTopRight};
const Glyph kBottomLeftGlyph{14, 14, kArrowBottomLeft};
const Glyph kBottomRightGlyph{13, 13, kArrowBottomRight};
const Glyph kShearHGlyph{14, 5, kShearH};
const Glyph kShearVGlyph{5, 13, kShearV};

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// x and y are the glyph's top-left pixel; cells other than X leave the screen as it is.
void DrawGlyph(HDC dc, const Glyph& glyph, int x, int y) {
  for (int row = 0; row < glyph.height; ++row) {
    for (int col = 0; col < glyph.width; ++col) {
      if (glyph.rows[row][col] != 'X') continue;
      const COLORREF under = ::GetPixel(dc, x + col, y + row);
      if (under == CLR_INVALID) continue;  // outside the clip area
      ::SetPixelV(dc, x + col, y + row, KWE_HandlePixelColour(under));
    }
  }
}

}  // namespace

// Plain inversion fails near the middle: grey 128 would become 127 and vanish. So equal channels
// within 1 to 224, or three channels all within 125 to 155, give black: (200,200,200) and
// (130,140,150) both do. Others are inverted: white gives black, black gives white, (200,100,50)
// gives (55,155,205). Drawing twice does not restore the page, since 128 goes to 0 and then to
// 255; only a repaint removes a handle.
COLORREF KWE_HandlePixelColour(COLORREF under) {
  const int r = GetRValue(under), g = GetGValue(under), b = GetBValue(under);
  const bool mid = InRange(r, 1, 224) && InRange(g, 1, 224) && InRange(b, 1, 224);
  const bool grey = r == g && g == b;
  const bool greyish = InRange(r, 125, 155) && InRange(g, 125, 155) && InRange(b, 125, 155);
  if (mid && (grey || greyish)) return RGB(0, 0, 0);
  return RGB(255 - r, 255 - g, 255 - b);
}

void KWE_DrawFrameHandles(HDC dc, const CKWE_TransformFrame& frame) {
  if (!frame.IsShown()) return;
  const CQZ_RectI box = frame.GetDeviceRect();
  int l = box.left, t = box.top, r = box.right, b = box.bottom;
  // Taken before the box is widened below, so the centre glyph stays on the real centre.
  const int cx = (l + r) / 2, cy = (t + b) / 2;
  if (frame.GetMode() == KWE_FRAME_SCALE) {
    // A very narrow frame is widened to 8 pixels about its centre to give the handles room: 100 to
    // 102 has centre 101 and becomes 97 to 105, which puts the left squares at 87 and the right
    // ones at 108.
    if (r - l < 5)
      l = cx - 4, r = cx + 4;
    else if (b - t < 5)
      t = cy - 4, b = cy + 4;
    DrawGlyph(dc, kScaleCentreGlyph, cx - 4, cy - 4);
    // The squares are 7 pixels wide, so one starting at l - 10 ends at l - 4 and leaves three
    // clear pixels before the outline.
    const int squares[8][2] = {{l - 10, t - 10}, {r + 3, t - 10},  {l - 10, b + 3},
                               {r + 3, b + 3},   {l - 10, cy - 4}, {r + 3, cy - 4},
                               {cx - 4, t - 10}, {cx - 4, b + 3}};
    for (const auto& s : squares) DrawGlyph(dc, kSquareGlyph, s[0], s[1]);
    return;
  }
  // The larger glyphs of this mode need more room: 100 to 104 has centre 102 and becomes 95 to
  // 109.
  if (r - l < 8)
    l = cx - 7, r = cx + 7;
  else if (b - t < 8)
    t = cy - 7, b = cy + 7;
  // The corner arrows lie outside the box and touch it: the 14 columns of the left ones end at l -
  // 1, while the right ones start at r.
  DrawGlyph(dc, kTopLeftGlyph, l - 14, t - 14);
  DrawGlyph(dc, kTopRightGlyph, r, t - 14);
  DrawGlyph(dc, kBottomLeftGlyph, l - 14, b);
  DrawGlyph(dc, kBottomRightGlyph, r, b);
  DrawGlyph(dc, kRotateCentreGlyph, cx - 7, cy - 7);
  DrawGlyph(dc, kShearVGlyph, l - 8, cy - 8);
  DrawGlyph(dc, kShearVGlyph, r + 3, cy - 8);
  DrawGlyph(dc, kShearHGlyph, cx - 8, t - 8);
  DrawGlyph(dc, kShearHGlyph, cx - 8, b + 3);
}
