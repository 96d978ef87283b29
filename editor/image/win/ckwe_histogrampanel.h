// The Histogram panel: a bar hosting the percentage panel, which plots the
// red, green and blue histograms of the edited image and scales one colour
// channel of the selection or the image by a typed percentage on OK.
#pragma once

#include "editor/image/kwe_histogram.h"
#include "editor/image/win/ckwe_panelbar.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

class CKWE_HistogramPanel;
class CQZ_Bitmap;

class CKWE_ColorPercentPanel : public CKWE_PanelDialog {
 public:
  // Counts a 24-bit bitmap (null: no histogram) and repaints.
  void SetBitmap(const CQZ_Bitmap* bitmap);
  const KWE_Histogram& Histogram() const { return m_histogram; }

  CKWE_HistogramPanel* m_pOwner = nullptr;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void Apply();
  void Plot(HDC dc, int height);

  CKWE_NumericEdit m_percents[3];
  KWE_Histogram m_histogram;
  KWE_ChannelPercents m_changes;
  // Reports of the boxes count once the panel is set up.
  bool m_bReady = false;
};

class CKWE_HistogramPanel : public CKWE_PanelBar {
 public:
  ~CKWE_HistogramPanel() override;
  // Creates the percentage panel over the bar.
  BOOL Attach(CKWE_ImageTool* tool) override;
  // The edited image changed: the histogram is counted again.
  void Update(const CQZ_Bitmap* bitmap);
  CKWE_ColorPercentPanel* Percent() const { return m_pPercent; }

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CKWE_ColorPercentPanel* m_pPercent = nullptr;
};
