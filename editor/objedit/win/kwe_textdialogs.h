// The text dialogs as the object editor runs them for one text object: the
// Split Text dialog hands back the cuts, the graphic keyboard the edited
// strings and kernings.
#pragma once

#include <vector>

#include "base/cqz_string8.h"
#include "editor/objedit/kwe_textsplit.h"

class CKWE_PageCanvas;
class CWnd;
class CPDF_TextObject;

// The marked cuts as character counts, ascending; false on Cancel.
bool KWE_RunSplitTextDialog(CKWE_PageCanvas* canvas, const CPDF_TextObject* text,
                            std::vector<int>* cuts);
// The row's strings with the kerning after each; false on Cancel or when
// no character is left.
bool KWE_RunGraphicKeyboard(CKWE_PageCanvas* canvas, const CPDF_TextObject* text,
                            std::vector<CQZ_String8>* segments, std::vector<float>* kernings);
// The help on typing text strings.
void KWE_ShowTextHelp(CWnd* parent);
