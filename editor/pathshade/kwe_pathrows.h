// The values the "Path" layer of the property window shows for a path
// object, as the rows take them: option indexes and formatted numbers.
#pragma once

#include <string>

class CPDF_PathObject;

struct KWE_PathRowValues {
  std::string dash;  // the dash summary
  int fillType = 0;  // 0 no fill, 1 alternate, 2 winding
  int stroke = 0;
  std::string lineWidth;
  std::string miterLimit;
  int lineCap = 0;
  int lineJoin = 0;
};

// Defaults of a path without stroke data are those of a fresh graph state.
KWE_PathRowValues KWE_GetPathRowValues(const CPDF_PathObject& path);
