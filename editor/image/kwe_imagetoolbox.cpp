/*
 * Answers look-ups over two constant tables, one of tool box buttons and one of status hints, and
 * switches the current tool. Searches walk a table from the top and return the first match, or
 * null or 0 when no row fits. The tables never change, so button pointers stay good for the whole
 * run and callers must not free them. Only the tool switch writes anything, into the caller's
 * settings.
 */
#include "editor/image/kwe_imagetoolbox.h"

#include "editor/image/image_resource.h"

namespace {

// Keep the 13 tool rows first, as the header's count promises. Too many rows fail to compile, but
// a missing one is silently zero-filled, and tool 0 is the lasso.
constexpr KWE_ToolBoxButton kButtons[KWE_TOOLBOX_BUTTONS] = {
    {IDC_ITOOL_LASSO, IDS_ITIP_LASSO, 6056, 6057, KWE_ITOOL_LASSO},
    {IDC_ITOOL_MARQUEE, IDS_ITIP_MARQUEE, 6071, 6070, KWE_ITOOL_MARQUEE},
    {IDC_ITOOL_WAND, IDS_ITIP_WAND, 6031, 6030, KWE_ITOOL_WAND},
    {IDC_ITOOL_POLYGON, IDS_ITIP_POLYGON, 6188, 6187, KWE_ITOOL_POLYGON},
    {IDC_ITOOL_ERASER, IDS_ITIP_ERASER, 6043, 6042, KWE_ITOOL_ERASER},
    {IDC_ITOOL_BRUSH, IDS_ITIP_BRUSH, 6053, 6052, KWE_ITOOL_BRUSH},
    {IDC_ITOOL_BUCKET, IDS_ITIP_BUCKET, 6061, 6060, KWE_ITOOL_BUCKET},
    {IDC_ITOOL_CLONE_BRUSH, IDS_ITIP_CLONE_BRUSH, 6047, 6046, KWE_ITOOL_CLONE_BRUSH},
    {IDC_ITOOL_CLONE_STAMP, IDS_ITIP_CLONE_STAMP, 6049, 6048, KWE_ITOOL_CLONE_STAMP},
    {IDC_ITOOL_DODGE, IDS_ITIP_DODGE, 6035, 6034, KWE_ITOOL_DODGE},
    {IDC_ITOOL_BURN, IDS_ITIP_BURN, 6037, 6036, KWE_ITOOL_BURN},
    {IDC_ITOOL_ZOOM, IDS_ITIP_ZOOM, 6077, 6076, KWE_ITOOL_ZOOM},
    {IDC_ITOOL_EYEDROPPER, IDS_ITIP_EYEDROPPER, 6045, 6044, KWE_ITOOL_EYEDROPPER},
    {IDC_ICMD_CLEAR, IDS_ITIP_CLEAR, 6041, 6040, -1},
    {IDC_ICMD_COPY, IDS_ITIP_COPY, 6033, 6032, -1},
    {IDC_ICMD_PASTE, IDS_ITIP_PASTE, 6055, 6054, -1},
    {IDC_ICMD_FLIP_H, IDS_ITIP_FLIP_H, 6065, 6064, -1},
    {IDC_ICMD_FLIP_V, IDS_ITIP_FLIP_V, 6067, 6066, -1},
    {IDC_ICMD_UNDO, IDS_ITIP_UNDO, 6073, 6072, -1},
    {IDC_ICMD_REDO, IDS_ITIP_REDO, 6063, 6062, -1},
    {IDC_ICMD_REPLACE, IDS_ITIP_REPLACE, 6051, 6050, -1},
    {IDC_ICMD_SAVE, IDS_ITIP_SAVE, 6069, 6068, -1},
    {IDC_ICMD_SWAP, 0, IDI_ISWAP, IDI_ISWAP, -1},
};

struct ToolHint {
  int tool;
  int hint;
};

// Zoom has no row, so its hint falls through to 0.
constexpr ToolHint kHints[] = {
    {KWE_ITOOL_LASSO, IDS_IMAGE_HINT_LASSO},
    {KWE_ITOOL_MARQUEE, IDS_IMAGE_HINT_MARQUEE},
    {KWE_ITOOL_WAND, IDS_IMAGE_HINT_WAND},
    {KWE_ITOOL_POLYGON, IDS_IMAGE_HINT_POLYGON},
    {KWE_ITOOL_ERASER, IDS_IMAGE_HINT_ERASER},
    {KWE_ITOOL_BRUSH, IDS_IMAGE_HINT_BRUSH},
    {KWE_ITOOL_BUCKET, IDS_IMAGE_HINT_BUCKET},
    {KWE_ITOOL_CLONE_BRUSH, IDS_IMAGE_HINT_CLONE_BRUSH},
    {KWE_ITOOL_CLONE_STAMP, IDS_IMAGE_HINT_CLONE_STAMP},
    {KWE_ITOOL_DODGE, IDS_IMAGE_HINT_DODGE},
    {KWE_ITOOL_BURN, IDS_IMAGE_HINT_BURN},
    {KWE_ITOOL_EYEDROPPER, IDS_IMAGE_HINT_EYEDROPPER},
};

}  // namespace

const KWE_ToolBoxButton* KWE_ToolBoxButtons() { return kButtons; }

const KWE_ToolBoxButton* KWE_FindToolBoxButton(int id) {
  for (const KWE_ToolBoxButton& b : kButtons) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

const KWE_ToolBoxButton* KWE_ToolBoxButtonOfTool(int tool) {
  // Command rows hold tool -1; without this test, -1 would find the Clear button.
  if (tool < 0) return nullptr;
  for (const KWE_ToolBoxButton& b : kButtons) {
    if (b.tool == tool) return &b;
  }
  return nullptr;
}

int KWE_ToolHint(int tool) {
  for (const ToolHint& h : kHints) {
    if (h.tool == tool) return h.hint;
  }
  return 0;
}

void KWE_ChooseTool(KWE_ImageSettings* settings, int tool) {
  // Saved before the overwrite below: brush (8) then zoom (14) leaves previous 8 and current 14,
  // and choosing the wand next keeps previous 8.
  if (tool == KWE_ITOOL_ZOOM) settings->previous_tool = settings->current_tool;
  settings->current_tool = tool;
}
