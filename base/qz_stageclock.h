// A clock of where rendering and the editor's opening of a file spend their
// time, for benchmarks: scopes charge the wall time until their end to a
// stage, the enclosing stage resuming after them. It is off unless a benchmark switches it on; off, a scope
// costs one test of a flag. Wall time, not processor time: reading the
// processor clock is a system call, too slow for every row and path.
#pragma once

#include <cstdint>

enum QZ_Stage : int32_t {
  QZ_STAGE_OTHER = 0,
  QZ_STAGE_PARSE,      // content streams read into page objects
  QZ_STAGE_FONTS,      // fonts loaded, glyphs made
  QZ_STAGE_IMAGES,     // images decoded
  QZ_STAGE_RASTER,     // paths scan-converted and painted
  QZ_STAGE_COMPOSITE,  // bitmaps composited, stretched and transformed
  // The editor opening a file, up to the first paint of its page.
  QZ_STAGE_WORKING_COPY,  // the file copied to the working copy
  QZ_STAGE_DOCUMENT,      // the working copy parsed
  QZ_STAGE_FRAME,         // the document window and its views made and shown
  QZ_STAGE_PANELS,        // bars and panels brought to the document
  QZ_STAGE_BOOKMARKS,     // the bookmark tree filled
  QZ_STAGE_PAINT,         // the canvas's first paint, beside the render stages
  QZ_STAGE_COUNT
};

// Switches the clock of this thread on (from zero, the time outside scopes
// charged to the start stage) or off.
void QZ_SetStageClock(bool on, QZ_Stage start = QZ_STAGE_OTHER);
bool QZ_IsStageClockOn();
// Seconds charged to the stage since the clock was switched on.
double QZ_GetStageSeconds(QZ_Stage stage);
const char* QZ_StageName(QZ_Stage stage);

class CQZ_StageScope {
 public:
  explicit CQZ_StageScope(QZ_Stage stage);
  ~CQZ_StageScope();
  CQZ_StageScope(const CQZ_StageScope&) = delete;
  CQZ_StageScope& operator=(const CQZ_StageScope&) = delete;

 private:
  QZ_Stage previous_ = QZ_STAGE_OTHER;
  bool timing_ = false;
};
