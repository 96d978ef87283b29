// Figures written as short point lists for the figure-editing tests:
// {type, x, y} per point, and a dump that compares as a whole.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/pathshade/ckwe_editablesubpath.h"

namespace pathshade_test {

// Point types as the tables write them.
constexpr int M = QZ_PT_MOVETO, L = QZ_PT_LINETO, B = QZ_PT_BEZIERTO;
constexpr int LC = L | QZ_PT_CLOSEFIGURE, BC = B | QZ_PT_CLOSEFIGURE;

struct P {
  int type;
  float x, y;
  bool operator==(const P& o) const { return type == o.type && x == o.x && y == o.y; }
};

inline CKWE_EditableSubpath* Figure(std::initializer_list<P> points) {
  auto* figure = new CKWE_EditableSubpath;
  for (const P& p : points) figure->AppendPoint(p.type, p.x, p.y);
  return figure;
}

inline std::vector<P> Points(const CKWE_EditableSubpath& figure) {
  std::vector<P> out;
  for (int i = 0; i < figure.GetCount(); ++i) {
    const KWE_EditPoint* p = figure.GetPoint(i);
    out.push_back({p->type, p->x, p->y});
  }
  return out;
}

inline std::vector<P> Points(const KWE_EditPointArray& points) {
  std::vector<P> out;
  for (int i = 0; i < points.GetSize(); ++i) out.push_back({points[i]->type, points[i]->x, points[i]->y});
  return out;
}

inline std::string Dump(const std::vector<P>& points) {
  std::string text;
  for (const P& p : points)
    text += std::to_string(p.type) + "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ") ";
  return text;
}

}  // namespace pathshade_test
