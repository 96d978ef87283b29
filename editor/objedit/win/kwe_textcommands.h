// The text commands of an object editor: Add Text, merging the selected
// texts by line, converting them to paths, removing their spacing, the
// split and graphic-keyboard dialogs, the end of an in-place text edit
// (398 discard, 399 keep) and the save of the document with its text as
// paths. Each change is one undo group on the editor's list.
#pragma once

#include "classlib/classlib_base.h"

class CKWE_ObjectEditor;

// -1 when the command is not a text command, else 1 enabled or 0 disabled.
int KWE_TextCommandState(CKWE_ObjectEditor* editor, UINT id);
// TRUE when the command was a text command (and ran when enabled).
BOOL KWE_RunTextCommand(CKWE_ObjectEditor* editor, UINT id);

// The operations behind the commands, each answering whether it changed
// the document.
bool KWE_MergeSelectedText(CKWE_ObjectEditor* editor);
bool KWE_ConvertSelectedTextToPath(CKWE_ObjectEditor* editor);
bool KWE_RemoveTextSpacing(CKWE_ObjectEditor* editor);
// With atDefaultPoint the text starts 10 points from the shown page's
// top-left corner, else at the context point of the last right click.
bool KWE_AddTextObjects(CKWE_ObjectEditor* editor, bool atDefaultPoint);
bool KWE_SplitSelectedText(CKWE_ObjectEditor* editor);
bool KWE_ShowGraphicKeyboard(CKWE_ObjectEditor* editor);
