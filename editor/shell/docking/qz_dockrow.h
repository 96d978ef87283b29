// The arithmetic of a dock row of resizable bars: sharing a change of the
// row's length among its bars, and moving the edge between two bars.
#pragma once

#include <cstdint>
#include <vector>

struct QZ_RowBar {
  int32_t length = 0;     // along the row
  int32_t minLength = 0;  // never shrunk below
  bool justShown = false;  // keeps its length while others can absorb the change
};

// Shares extra pixels (negative: pixels to give up) among the bars of a
// row, one pixel per bar and pass; a bar at its minimum gives nothing and a
// bar just shown takes nothing until the others cannot absorb more. Stops
// when nothing can move any more, so a row at its minimum never loops.
// Returns the pixels left unshared.
int32_t QZ_ShareRowLength(std::vector<QZ_RowBar>& bars, int32_t extra);

// The bounds of an edge drag between bars: the edge left of bar ownIndex
// (trailing false) or right of it (trailing true) may move from pos by the
// slack of the bars before it down and by the slack of the bars after it up.
void QZ_RowTrackBounds(const std::vector<QZ_RowBar>& bars, int32_t ownIndex, bool trailing,
                       int32_t pos, int32_t* minPos, int32_t* maxPos);

// Moves that edge by delta: the bar the edge moves away from grows, the
// bars on the other side give up their slack, nearest first. The row's
// total length stays the same.
void QZ_MoveRowEdge(std::vector<QZ_RowBar>& bars, int32_t ownIndex, bool trailing, int32_t delta);
