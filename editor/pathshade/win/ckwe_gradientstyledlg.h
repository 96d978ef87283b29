// The gradient style dialog inside the shading tool's floating bar: the
// fifteen presets as a scrolled grid of thumbnails, the colour-stop bar on
// which the current gradient's stops are edited, the selected stop's
// position and the colour of new stops. Every change of the stops rebuilds
// the dialog's colour function; with auto-apply ticked the open shading
// editor takes the stops at once, otherwise the Apply button gives them.
#pragma once

#include <vector>

#include "classlib/cdialog.h"
#include "editor/pathshade/ckwe_gradientstopbar.h"

class CKWE_ToolMgr;
class CPDF_Dictionary;

// Whoever writes the stops into the edited shading.
class IKWE_GradientApplier {
 public:
  virtual ~IKWE_GradientApplier() = default;
  virtual void ApplyGradientStyle() = 0;
};

// The stop bar with its colour dialog and its drawing.
class CKWE_GradientStopBarWnd : public CKWE_GradientStopBar {
 public:
  // Strip, frame, markers and the selection mark.
  void Draw(HDC dc) const;

 protected:
  bool ChooseColor(KWE_ColorRef initial, KWE_ColorRef* chosen) override;

 private:
  void DrawFrame(HDC dc) const;
  void DrawMarker(HDC dc, const KWE_GradientStop& stop) const;
  void DrawSelectionMark(HDC dc) const;
};

// One thumbnail of the preset list.
struct KWE_GradientPreset {
  std::vector<uint8_t> thumbnail;  // KWE_RenderPresetThumbnail
  KWE_GradientSegments segments;
  RECT hit{};  // in client coordinates of the unscrolled list, set at every paint
};

class CKWE_GradientStyleDlg : public CDialog {
 public:
  CKWE_GradientStyleDlg();
  ~CKWE_GradientStyleDlg() override;

  void SetController(CKWE_ToolMgr* mgr) { m_pMgr = mgr; }
  void SetApplier(IKWE_GradientApplier* applier) { m_pApplier = applier; }
  // The current function of the stops; the dialog keeps it.
  CPDF_Dictionary* GetFunction() const { return m_pFunction; }
  // Fills an empty dictionary with the function of the current stops.
  bool BuildStitchingFunction(CPDF_Dictionary* function) const;
  void UpdateFunction();
  CKWE_GradientStopBarWnd& StopBar() { return m_stopBar; }
  KWE_ColorRef GetSwatchColor() const { return m_swatch; }
  int GetScrollPosition() const { return m_nScroll; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override {}

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnDelete();
  afx_msg void OnApply();
  afx_msg void OnAutoApply();
  DECLARE_MESSAGE_MAP()

 private:
  void InitPreviews();
  void OnStopsChanged();
  void ShowPosition(float position);
  void SetSwatch(KWE_ColorRef color);
  void InvalidateStops();
  RECT ControlRect(UINT id) const;
  int ScrollMax() const;
  void PaintPresets(HDC dc, HBRUSH face);
  bool ClickPreset(CPoint point);

  CKWE_GradientStopBarWnd m_stopBar;
  CKWE_ToolMgr* m_pMgr = nullptr;
  IKWE_GradientApplier* m_pApplier = nullptr;
  int m_nScroll = 0;
  CPDF_Dictionary* m_pFunction = nullptr;  // owned, never null
  RECT m_stopArea{};
  KWE_ColorRef m_swatch = KWE_STOPBAR_DEFAULT_COLOR;
  std::vector<KWE_GradientPreset> m_presets;
  bool m_bInitialised = false;
};
