// The object layers of the property window as the selection sees them:
// "General" for mixed kinds and forms, "Text", "Path", "Image" and
// "Shading" for the object kinds. The window side implements
// IKWE_PropertyLayers over the layer tab; the decisions (which layers show,
// what the shared rows read, what an edit does) are plain code over the
// row stores.
//
// Each kind's own rows are filled and applied by that kind's code, which
// hooks in with KWE_SetLayerRowsFiller and KWE_SetLayerRowApplier; without
// a hook a kind's layer shows only the shared rows.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"
#include "editor/shell/widgets/ckwe_propertyrows.h"

class CKWE_Selection;
class CKWE_SelectionItem;
class CKWE_PropertyGrid;
class CPDF_ColorState;

// Layer types, from the layer's name; also the object kinds.
constexpr int KWE_LAYER_GENERAL = 0;
constexpr int KWE_LAYER_TEXT = 1;
constexpr int KWE_LAYER_PATH = 2;
constexpr int KWE_LAYER_IMAGE = 3;
constexpr int KWE_LAYER_SHADING = 4;

extern const char kKWE_LayerGeneral[];
extern const char kKWE_LayerPage[];
// The name of the layer of an object kind 1 to 4; null for any other.
const char* KWE_KindLayerName(int kind);
// "Text" 1, "Path" 2, "Image" 3, "Shading" 4, any other name 0.
int KWE_LayerTypeOf(const char* layerName);

// Row names and texts the layers share.
extern const char kKWE_RowPositionX[];
extern const char kKWE_RowPositionY[];
extern const char kKWE_RowRotate[];
extern const char kKWE_RowShear[];
extern const char kKWE_RowScaleX[];
extern const char kKWE_RowScaleY[];
extern const char kKWE_RowFillColor[];
extern const char kKWE_RowStrokeColor[];
extern const char kKWE_RowAlpha[];
extern const char kKWE_RowClipping[];
extern const char kKWE_RowObjectsSelected[];
extern const char kKWE_RowObjectsType[];
extern const char kKWE_RowTransformPath[];
extern const char kKWE_Mixed[];
extern const char kKWE_Null[];

// The controller's colour panel as the rows use it: the popup of the
// colour rows, loaded with the colour state of the selection.
class IKWE_ColorPanelHost {
 public:
  virtual ~IKWE_ColorPanelHost() = default;
  // The popup window given to the colour rows.
  virtual CKWE_PaneDlg* GetPopup() = 0;
  virtual void SetSelection(CKWE_Selection* selection) = 0;
  virtual void SetColorState(const CPDF_ColorState& state, float fillAlpha, float strokeAlpha,
                             int family, int ownSpace, int bound) = 0;
};

class IKWE_PropertyLayers {
 public:
  virtual ~IKWE_PropertyLayers() = default;
  // False while the property window has no window.
  virtual bool HasWindow() = 0;
  // The rows of the named layer, shown or hidden; null without that layer.
  virtual CKWE_PropertyRows* FindLayer(const char* name) = 0;
  // The rows and the name of the layer a change notice came from.
  virtual CKWE_PropertyRows* RowsOfGrid(CKWE_PropertyGrid* grid, CQZ_String8* name) = 0;
  // Shows the layer (when hidden) and selects its tab.
  virtual void SelectLayer(const char* name) = 0;
  virtual void HideLayer(const char* name) = 0;
  // The text of the selected tab, empty when none.
  virtual CQZ_String8 GetSelectedLayer() = 0;
  // Installs the value-changed callback and its user data on the layer.
  virtual void BindLayer(const char* name, KWE_PropertyCallback callback, void* userData) = 0;
  virtual void RepaintLayer(const char* name) = 0;
  // Null when there is no colour panel.
  virtual IKWE_ColorPanelHost* GetColorPanel() = 0;
  // The OriginalCS and DefColorCS settings.
  virtual int GetOriginalCS() = 0;
  virtual int GetDefColorCS() = 0;
  // A row's popup window is told the selection it applies to.
  virtual void GivePaneSelection(CKWE_PaneDlg*, CKWE_Selection*) {}
  // The keyboard focus goes back to the editor's canvas.
  virtual void FocusEditor() {}
};

// Adds the shared rows to a layer; with colours the "Fill Color" and
// "Stroke Color" rows, else the "Alpha(%)" row.
void KWE_AddTransformRows(CKWE_PropertyRows* rows, bool withColors);

// A kind's own rows, filled from the first selected item of that kind
// before the shared rows.
typedef void (*KWE_LayerRowsFiller)(CKWE_PropertyRows* rows, CKWE_SelectionItem* item,
                                    CKWE_Selection* selection, IKWE_PropertyLayers* layers);
// A kind's own rows applied: 0 when the row is not its own or the value is
// refused, 1 when applied (one undo step follows), 2 when applied with the
// undo step recorded elsewhere.
typedef int (*KWE_LayerRowApplier)(const KWE_PropertyChange& change, int type,
                                   CKWE_Selection* selection, IKWE_PropertyLayers* layers);
// Null restores the built-in behaviour of the kind.
void KWE_SetLayerRowsFiller(int kind, KWE_LayerRowsFiller filler);
void KWE_SetLayerRowApplier(int kind, KWE_LayerRowApplier applier);
KWE_LayerRowsFiller KWE_GetLayerRowsFiller(int kind);
KWE_LayerRowApplier KWE_GetLayerRowApplier(int kind);

// The built-in appliers of the path, image and shading rows.
int KWE_ApplyPathRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                     IKWE_PropertyLayers* layers);
int KWE_ApplyImageRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                      IKWE_PropertyLayers* layers);
int KWE_ApplyShadingRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                        IKWE_PropertyLayers* layers);

// Numbers typed into rows read as the C library reads them: leading blanks
// skipped, text that does not parse, or a number beyond a float's range,
// reads as 0.
float KWE_RowNumber(const char* text);
// As KWE_RowNumber, but false when no number could be read at all or it is
// beyond a float's range.
bool KWE_ParseRowNumber(const char* text, float* value);
