// The lock held around every call into the font engine (FreeType), shared by
// the display and the print worker. The graphics module is meant to own it;
// until it exists this accessor does. Taken last, after the font manager's
// lock or a glyph cache's lock.
#pragma once

#include "base/cqz_lock.h"

// Created on first use and never destroyed, so that fonts released at exit
// still find it.
CQZ_Lock* QZ_GetFontEngineLock();
