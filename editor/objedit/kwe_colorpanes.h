// The decisions of the colour panes: which pane edits a colour, the values
// the edits and sliders show, the swatch over the dialog background, the
// palette grid's cells, and which objects a pane's apply changes.
#pragma once

#include <cstdint>

enum KWE_PaneKind : int {
  KWE_PANE_NONE = 0,
  KWE_PANE_RGB = 1,
  KWE_PANE_CMYK = 2,
  KWE_PANE_GRAY = 3,
  KWE_PANE_INDEXED = 4,
};

// The family a panel shows: the colour's own when own space and bound are
// set and the selection's kinds are not mixed; else the display family.
int KWE_PanelFamily(int colorFamily, int ownSpace, int bound, int commonObjectType,
                    int displayFamily);
// The pane of a family; components counts the colour space's components
// (ICCBased), displayFamily decides DeviceN and Pattern.
int KWE_PaneForFamily(int family, int components, int displayFamily);

// An alpha as an edit shows it: 100 for -1 (no general state), else the
// integer part of alpha x 100 + 0.5, within 0 to 100.
int KWE_PaneAlphaPercent(float alpha);
// A component of 0 to 1 as a percent edit shows it, within 0 to 100.
int KWE_PaneComponentPercent(float value);
// One swatch channel: the colour c over the face colour by alpha percent a;
// rounded adds 0.5 before the integer part.
int KWE_BlendSwatchChannel(int c, int face, int alphaPercent, bool rounded);

// The palette grid: 16-pixel cells.
constexpr int kKWE_PaletteCell = 16;
int KWE_PaletteColumns(int clientWidth);
// The largest scroll position (rows) for the palette's highest index.
int KWE_PaletteScrollMax(int hival, int columns, int visibleRows);
// The index under a client point; -1 past the last entry or without columns.
int KWE_PaletteIndexAt(int x, int y, int scrollRows, int columns, int hival);

// The object kind a pane applies to, from the selected tab's text: "Image"
// 3, "Path" 2, "Text" 1, anything else 0 (all kinds).
int KWE_PaneApplyType(const char* layerName);
