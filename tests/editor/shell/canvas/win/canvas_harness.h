// A document view stand-in with two rulers and a page canvas, and an editor
// that records every operation the canvas offers it. The editor maps a
// 400 x 500 page at the zoom to the client area, 40 pixels in and 20 down,
// minus the scroll positions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/canvas/win/cpdf_rulerview.h"
#include "editor/shell/canvas/win/ikwe_canvasview.h"

// Each logged operation adds one text entry in call order, so a test can compare the whole
// sequence. Painting, the Can queries and the coordinate conversions add no entries.
class RecordingEditor : public IKWE_Editor {
 public:
  // Neither pointer is owned. The log has to live longer than the editor because the destructor
  // still writes to it.
  RecordingEditor(CKWE_PageCanvas* canvas, std::vector<std::string>* log)
      : m_canvas(canvas), m_log(log) {
    m_nKind = KWE_EDITOR_PAGE;
  }
  // Makes the moment of deletion visible in the log, in order with the other operations.
  ~RecordingEditor() override { Log("deleted"); }

  // The answer fields are returned as they are by the matching handlers, so a test sets them
  // beforehand to play an editor that handles or declines an operation.
  int wheelAnswer = 0;
  int eraseAnswer = 0;
  int cursorAnswer = 0;
  int closeAnswer = 1;
  // Drives both the painting and the coordinate mapping; 200 makes the 400 x 500 page 800 x 1000
  // pixels.
  int zoomPercent = 100;
  bool canUndo = false;
  bool canCopy = true;
  // May be left empty; OnPaint checks it before the call, which comes after the page and grid are
  // drawn.
  std::function<void()> whilePainting;  // run in the middle of every paint

  void OnChar(UINT c, UINT, UINT) override { Log("char " + std::to_string(c)); }
  // Logged before answering, so a refused close leaves an entry too.
  int QueryClose() override {
    Log("queryclose");
    return closeAnswer;
  }
  void OnKeyDown(UINT c, UINT, UINT) override { Log("keydown " + std::to_string(c)); }
  void OnKeyUp(UINT c, UINT, UINT) override { Log("keyup " + std::to_string(c)); }
  void OnKillFocus(CWnd*) override { Log("killfocus"); }
  void OnLButtonDblClk(UINT, CPoint p) override { Log("ldblclk", p); }
  void OnLButtonDown(UINT, CPoint p) override { Log("ldown", p); }
  void OnLButtonUp(UINT, CPoint p) override { Log("lup", p); }
  void OnMButtonDblClk(UINT, CPoint p) override { Log("mdblclk", p); }
  void OnMButtonDown(UINT, CPoint p) override { Log("mdown", p); }
  void OnMButtonUp(UINT, CPoint p) override { Log("mup", p); }
  void OnMouseMove(UINT, CPoint p) override { Log("move", p); }
  // The log holds the delta as the canvas passed it on, so any scaling done before the call shows
  // up there.
  int OnMouseWheel(UINT, short delta, CPoint) override {
    Log("wheel " + std::to_string(delta));
    return wheelAnswer;
  }
  void OnRButtonDblClk(UINT, CPoint p) override { Log("rdblclk", p); }
  void OnRButtonDown(UINT, CPoint p) override { Log("rdown", p); }
  void OnRButtonUp(UINT, CPoint p) override { Log("rup", p); }
  void OnSize(UINT, int cx, int cy) override {
    Log("size " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  void OnTimer(UINT_PTR id) override { Log("timer " + std::to_string(id)); }
  // Besides logging, the scroll handlers call back into the canvas to do the scrolling, with the
  // position read from the canvas and not from the message.
  void OnVScroll(UINT code, UINT pos, CScrollBar*) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar*) override;
  int OnEraseBkgnd(CDC*) override {
    Log("erase");
    return eraseAnswer;
  }
  int OnSetCursor(CWnd*, UINT, UINT) override {
    Log("setcursor");
    return cursorAnswer;
  }
  void OnContextMenu(CWnd*, CPoint) override { Log("contextmenu"); }
  void OnPaint(CDC* pDC) override;
  void OnEditUndo() override { Log("undo"); }
  void OnEditCopy() override { Log("copy"); }
  void OnEditCut() override { Log("cut"); }
  void OnEditPaste() override { Log("paste"); }
  void OnEditRedo() override { Log("redo"); }
  // Undo and copy can be switched by a test, while cut and paste are always available.
  int CanUndo() override { return canUndo; }
  int CanCopy() override { return canCopy; }
  int CanCut() override { return 1; }
  int CanPaste() override { return 1; }
  int ClientToPageChecked(int x, int y, float* px, float* py) override;
  int PageToClientChecked(float px, float py, int* x, int* y) override;
  int GetZoomPercent() override { return zoomPercent; }

  // Page corner positions at the current scroll.
  double Zoom() const { return zoomPercent / 100.0; }
  // Client position of the page's left edge; it is computed from the canvas on every call, so it
  // needs the canvas window to exist.
  double OffsetX() const;
  double OffsetY() const;

 private:
  void Log(const std::string& s) { m_log->push_back(s); }
  // Mouse entries carry the point, for example "ldown 12,34".
  void Log(const char* s, CPoint p) {
    m_log->push_back(std::string(s) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  CKWE_PageCanvas* m_canvas;
  std::vector<std::string>* m_log;
};

// Plays the view the canvas and rulers report to. The state they ask for sits in public fields,
// and their notifications end up in counters or lists that a test reads directly.
class HarnessView : public CWnd, public IKWE_CanvasView {
 public:
  // Members are destroyed in reverse order of declaration, so this has to stay above the canvas.
  std::vector<std::string> log;  // outlives the canvas, whose editor logs its deletion
  CPDF_RulerView hRuler;
  CPDF_RulerView vRuler;
  CKWE_PageCanvas canvas;
  // Null until CreateHarness succeeds in making the windows, and dangling once the canvas has
  // deleted the editor.
  RecordingEditor* editor = nullptr;  // owned by the canvas

  BOOL rulersShown = TRUE;
  BOOL guidesShown = TRUE;
  BOOL active = TRUE;
  int originX = 0, originY = 0;
  double zoom = 1.0;
  // The counters are never reset here, so a test that needs a difference has to note the value
  // first.
  int marksReset = 0;
  int cornerPaints = 0;
  int rulerMenus = 0;
  // End points in the order they were reported, with the coordinates as received.
  std::vector<CPoint> dragEnds;

  // A top-level frame holding the view; the editor is installed.
  BOOL CreateHarness(int width, int height);
  void DestroyHarness();
  // One system metric, the height of a horizontal scroll bar, serves as the height of the top
  // ruler and the width of the left one.
  int Thickness() const { return ::GetSystemMetrics(SM_CYHSCROLL); }

  BOOL GetRulersShown() override { return rulersShown; }
  // Switches the guides along with the rulers, whereas ShowGuides changes its own flag alone.
  void ShowRulers(BOOL bShow) override;
  BOOL GetGuidesShown() override { return guidesShown; }
  void ShowGuides(BOOL bShow) override { guidesShown = bShow; }
  void GetRulerOrigins(int* x, int* y) override {
    *x = originX;
    *y = originY;
  }
  void SetRulerOrigins(int x, int y) override;
  double GetRulerZoom() override { return zoom; }
  void SetRulerZoom(double z) override;
  void PaintRulerCorner() override { ++cornerPaints; }
  void ResetMarks() override { ++marksReset; }
  void OnRulerDragEnd(UINT, int x, int y) override { dragEnds.push_back(CPoint(x, y)); }
  void ShowRulerMenu(CPDF_RulerView*, CPoint) override { ++rulerMenus; }
  // Clearing the active field makes even the harness's own canvas inactive; any other canvas is
  // refused in both cases.
  BOOL IsActiveCanvas(const CKWE_PageCanvas* p) override { return active && p == &canvas; }
  int GetToolMode() override { return 0; }

 protected:
  void Layout(int cx, int cy);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  // The frame is a member of the view although its window is the view's parent, so the windows are
  // torn down from here.
  CWnd m_frame;
};
