// The rubber-band tracker of an object editor that draws a new straight
// line, rectangle or ellipse: an insert command arms it, the next left
// press starts the drag, the shape is drawn in XOR while the button is
// held, and the release makes a path object on top of the page with the
// controller's default states, selected, as one insert undo step.
#pragma once

class CKWE_ObjectEditor;

class CKWE_ShapeTracker {
 public:
  // 0 idle; odd states armed, the next even state their drag.
  enum State : int {
    kIdle = 0,
    kLineArmed = 1,
    kLineDragging = 2,
    kRectangleArmed = 3,
    kRectangleDragging = 4,
    kEllipseArmed = 5,
    kEllipseDragging = 6,
  };

  CKWE_ShapeTracker() = default;
  void SetOwner(CKWE_ObjectEditor* owner) { m_pOwner = owner; }

  void ArmLine();
  void ArmRectangle(bool fill, bool stroke);
  void ArmEllipse(bool fill, bool stroke);
  int GetState() const { return m_nState; }

  // Each answers 0 when the tracker is idle (the editor then handles the
  // message) and 1 when it took the message.
  int OnButtonDown(int x, int y);
  int OnMouseMove(int x, int y);
  int OnButtonUp(int x, int y);

 private:
  void DrawShape(void* dc, int x, int y) const;
  void BuildShape();

  CKWE_ObjectEditor* m_pOwner = nullptr;
  int m_nState = kIdle;
  int m_nStartX = 0, m_nStartY = 0;
  int m_nCurrentX = 0, m_nCurrentY = 0;
  bool m_bStroke = true;
  bool m_bFill = false;
};
