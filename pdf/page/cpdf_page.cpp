/*
 * Turns a page dictionary into a page with a visible box, a rotation and the matrices that place
 * it on a device. Load comes first: it sets the dictionary that attribute lookup starts from, and
 * the size and matrix that GetDisplayMatrix combines. Parsing is separate: StartParse creates the
 * parser, and the base class's ContinueParse drives it and drops it when done.
 */
#include "pdf/page/cpdf_page.h"

#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_contentparser.h"

namespace {

// Size of a page without a dictionary, and of one without a usable media box.
constexpr float kNoDictPageSize = 100;
constexpr float kLetterWidth = 612;
constexpr float kLetterHeight = 792;

CQZ_RectF BoxOf(CPDF_Object* object) {
  CPDF_Object* direct = object ? object->GetDirect() : nullptr;
  CPDF_Array* array = direct ? direct->AsArray() : nullptr;
  CQZ_RectF box = array ? array->GetRect() : CQZ_RectF();
  // Sorts the corners, since a box may name any two opposite ones and HasArea expects left below
  // right.
  box.Normalize();
  return box;
}

bool HasArea(const CQZ_RectF& box) { return box.right > box.left && box.top > box.bottom; }

// The media box, a letter page when it is missing, not four numbers or
// without area; the crop box cut to it, the whole media box when the crop box
// is missing, unusable or outside it.
CQZ_RectF VisibleBox(CPDF_Object* media, CPDF_Object* crop) {
  CQZ_RectF media_box = BoxOf(media);
  if (!HasArea(media_box)) {
    // Starts from zero again, or the left and bottom of the rejected box would stay and shift the
    // letter page's edges.
    media_box = CQZ_RectF();
    media_box.right = kLetterWidth;
    media_box.top = kLetterHeight;
  }
  CQZ_RectF crop_box = BoxOf(crop);
  crop_box.Intersect(media_box);
  return HasArea(crop_box) ? crop_box : media_box;
}

struct DevicePoint {
  float x;
  float y;
};

}  // namespace

CPDF_Page::CPDF_Page() : CPDF_PageObjectHolder(true) {}

CPDF_Page::~CPDF_Page() {
  if (render_cache_) {
    if (CPDF_ModuleManager* manager = CPDF_ModuleManager::Get())
      manager->GetRenderModule()->DestroyPageCache(render_cache_);
  }
}

CPDF_Object* CPDF_Page::GetPageAttr(CQZ_String8View key) const {
  CPDF_Dictionary* dict = dict_;
  // The limit ends a Parent chain that loops through several dictionaries; the check below ends
  // one that points at itself.
  for (int32_t level = 0; dict && level < PDF_MAX_PAGE_ATTR_DEPTH; ++level) {
    if (CPDF_Object* value = dict->GetElementValue(key)) return value;
    CPDF_Dictionary* parent = dict->GetDict("Parent");
    if (parent == dict) break;
    dict = parent;
  }
  return nullptr;
}

void CPDF_Page::Load(CPDF_Document* document, CPDF_Dictionary* page_dict, bool create_render_cache,
                     IPDF_ResourceLoader* loader) {
  document_ = document;
  dict_ = page_dict;
  loader_ = loader;
  if (create_render_cache) {
    if (CPDF_ModuleManager* manager = CPDF_ModuleManager::Get())
      render_cache_ = manager->GetRenderModule()->CreatePageCache(this);
  }
  if (!page_dict) {
    page_width_ = page_height_ = kNoDictPageSize;
    return;
  }
  CPDF_Object* resources = GetPageAttr("Resources");
  page_resources_ = resources_ = resources ? resources->GetDict() : nullptr;

  CPDF_Object* rotate = GetPageAttr("Rotate");
  // Whole quarter turns: 450 gives 5 % 4 = 1, and -90 gives -1, which the next line lifts to 3.
  int32_t turns = rotate ? rotate->GetInteger() / 90 % 4 : 0;
  rotation_ = turns < 0 ? turns + 4 : turns;

  bbox_ = VisibleBox(GetPageAttr("MediaBox"), GetPageAttr("CropBox"));

  page_width_ = bbox_.right - bbox_.left;
  page_height_ = bbox_.top - bbox_.bottom;
  if (rotation_ % 2) {
    float width = page_width_;
    page_width_ = page_height_;
    page_height_ = width;
  }
  const float l = bbox_.left, r = bbox_.right, b = bbox_.bottom, t = bbox_.top;
  // Each matrix brings the turned box's lower-left corner to the origin. For a 612 x 792 box at
  // the origin and rotation 1, x' = y and y' = 612 - x, so (0, 0) goes to (0, 612), the upper left
  // of a 792 x 612 page.
  switch (rotation_) {
    case 0:
      page_matrix_.Set(1, 0, 0, 1, -l, -b);
      break;
    case 1:
      page_matrix_.Set(0, -1, 1, 0, -b, r);
      break;
    case 2:
      page_matrix_.Set(-1, 0, 0, -1, r, t);
      break;
    case 3:
      page_matrix_.Set(0, 1, -1, 0, t, -l);
      break;
  }
  // Must precede LoadTransparencyInfo, which only adds flags to those set here.
  transparency_ = PDF_TRANS_ISOLATED;
  LoadTransparencyInfo();
}

// If no parser can be made, the state stays unparsed and a later call tries again.
void CPDF_Page::StartParse(const CPDF_ParseOptions* options) {
  if (parse_state_ != PDF_CONTENT_NOT_PARSED) return;
  parser_ = new CPDF_ContentParser;
  if (!parser_) return;
  parser_->Start(this, options);
  parse_state_ = PDF_CONTENT_PARSING;
}

// When a parse is already under way, this carries it on and the options given here go unused.
void CPDF_Page::ParseContent(const CPDF_ParseOptions* options) {
  StartParse(options);
  ContinueParse(nullptr);
}

CQZ_AffineMatrix CPDF_Page::GetDisplayMatrix(int32_t x, int32_t y, int32_t width, int32_t height,
                                             int32_t rotation) const {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  DevicePoint corners[4] = {{fx, fy + h}, {fx + w, fy + h}, {fx + w, fy}, {fx, fy}};
  // The device corners of the rotated page's origin, (W, 0) and (0, H):
  // bottom-left, bottom-right, top-right and top-left, turned by rotation.
  static const int kOrigin[4] = {0, 3, 2, 1};
  int32_t turn = rotation % 4;
  if (turn < 0) turn += 4;
  const DevicePoint& o = corners[kOrigin[turn]];
  // The neighbours of the origin corner end the page's x and y axes. Turn 1 has its origin at
  // top-left, x running down to bottom-left and y across to top-right.
  const DevicePoint& px = corners[(kOrigin[turn] + 1) % 4];
  const DevicePoint& py = corners[(kOrigin[turn] + 3) % 4];
  CQZ_AffineMatrix device;
  if (page_width_ == 0 || page_height_ == 0) {
    device.Set(0, 0, 0, 0, o.x, o.y);
  } else {
    // A 612 x 792 page on a 1224 x 1584 rectangle at (0, 0), unturned, gives 2, 0, 0, -2, 0, 1584;
    // the -2 flips y.
    device.Set((px.x - o.x) / page_width_, (px.y - o.y) / page_width_, (py.x - o.x) / page_height_,
               (py.y - o.y) / page_height_, o.x, o.y);
  }
  CQZ_AffineMatrix matrix = page_matrix_;
  matrix.Concat(device);
  return matrix;
}
