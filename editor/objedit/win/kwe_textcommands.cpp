/*
 * Carries out the text commands on an object editor's selection. KWE_RunTextCommand first asks
 * KWE_TextCommandState, so a disabled command does nothing, and then calls the operation. Merging,
 * splitting and converting replace objects and record two undo steps, a delete that opens the
 * group and an insert that continues it; removing spacing and the graphic keyboard change the one
 * text in place and record a modify step. In each case the undo copies must be collected before
 * the objects change, and list indexes read only after the list has its final shape.
 */
#include "editor/objedit/win/kwe_textcommands.h"

#include <algorithm>
#include <memory>

#include "classlib/afx_globals.h"

#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/ckwe_texttopath.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_textform.h"
#include "editor/objedit/kwe_textmerge.h"
#include "editor/objedit/kwe_textsetters.h"
#include "editor/objedit/kwe_textsplit.h"
#include "editor/objedit/objedit_resource.h"
#include "editor/objedit/textedit_resource.h"
#include "editor/objedit/win/ckwe_addtextdlg.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/objedit/win/ckwe_texteditor.h"
#include "editor/objedit/win/ckwe_texttool.h"
#include "editor/objedit/win/kwe_textdialogs.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Where Ctrl+T puts new text: this far right of and below the shown page's
// top-left corner, in points.
constexpr float kDefaultTextInset = 10;

// The type test is what makes the cast valid; a missing item or another kind of object gives null.
CPDF_TextObject* TextAt(CKWE_Selection& selection, int index) {
  CKWE_SelectionItem* item = selection.GetItem(index);
  return item && item->GetObjectType() == PDF_PAGEOBJ_TEXT
             ? static_cast<CPDF_TextObject*>(item->m_pObject)
             : nullptr;
}

// The one selected text object, null for any other selection.
CPDF_TextObject* SingleText(CKWE_ObjectEditor* editor) {
  CKWE_Selection& selection = editor->Selection();
  return selection.GetCount() == 1 ? TextAt(selection, 0) : nullptr;
}

// An empty selection counts as no, so callers need no count check of their own.
bool AllSelectedAreText(CKWE_Selection& selection) {
  if (selection.GetCount() == 0) return false;
  for (int i = 0; i < selection.GetCount(); ++i)
    if (!TextAt(selection, i)) return false;
  return true;
}

void MarkModified(CKWE_ObjectEditor* editor) {
  if (CKWE_PDFDocument* document = editor->GetDocument()) document->SetModified(true);
}

bool InPageOrFormMode(CKWE_ObjectEditor* editor) {
  const int mode = editor->GetMode();
  return mode == KWE_TOOL_OBJECT || mode == KWE_TOOL_FORM;
}

// Selects the objects standing at the nodes (after every change to the
// list, so that their indexes are final).
void SelectNodes(CKWE_ObjectEditor* editor, const std::vector<KWE_POSITION>& nodes) {
  CPDF_PageObjectHolder* holder = editor->GetObjectHolder();
  for (KWE_POSITION node : nodes) {
    CKWE_SelectionItem* item = editor->MakeSelectionItem(CPDF_PageObjectHolder::GetObjectAt(node),
                                                         node, KWE_GetListNodeIndex(*holder, node));
    // An item the selection does not accept still belongs to this function.
    if (item && !editor->Selection().Add(item)) delete item;
  }
}

// The insert step that follows a group's delete step: the objects selected
// now, as they are.
void RecordInsertContinuation(CKWE_ObjectEditor* editor) {
  // The delete step holds the whole old selection, so this one must hold the whole new one: after
  // a merge that includes selected objects that were not merged. Call it only once SelectNodes has
  // run.
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  editor->CollectSelection(&positions, &copies);
  editor->AddUndo(new CKWE_ObjectUndo(KWE_UNDO_INSERT, false, {}, positions, {}, copies,
                                      editor->GetObjectHolder(), &editor->Selection()));
}

}  // namespace

// Joins the selected texts line by line. The joined objects are all built before anything is
// removed, so when no line can be joined the function returns false with page, selection and undo
// untouched.
bool KWE_MergeSelectedText(CKWE_ObjectEditor* editor) {
  CKWE_Selection& selection = editor->Selection();
  CPDF_PageObjectHolder* holder = editor->GetObjectHolder();
  if (!holder || selection.GetCount() < 2) return false;
  std::vector<CPDF_PageObject*> objects;
  for (int i = 0; i < selection.GetCount(); ++i) objects.push_back(selection.GetItem(i)->m_pObject);
  std::vector<CPDF_TextObject*> merged;
  std::vector<int> removed;
  for (const std::vector<int>& group : KWE_GroupTextLines(objects)) {
    std::vector<CPDF_TextObject*> members;
    // The cast relies on KWE_GroupTextLines putting only indexes of text objects into its groups.
    for (int index : group) members.push_back(static_cast<CPDF_TextObject*>(objects[index]));
    CPDF_TextObject* joined = KWE_BuildMergedText(members);
    if (!joined) continue;  // that line stays as it was
    merged.push_back(joined);
    removed.insert(removed.end(), group.begin(), group.end());
  }
  if (merged.empty()) return false;
  std::vector<int> oldPositions;
  std::vector<CPDF_PageObject*> oldCopies;
  // Copies and positions must describe the list before the removals below, or undo would put
  // objects back in the wrong places.
  editor->CollectSelection(&oldPositions, &oldCopies);
  // Highest index first, because removing an item shifts those after it. Groups {0,1} and {2,4}
  // give 4, 2, 1, 0, and each index is still right when its turn comes.
  std::sort(removed.rbegin(), removed.rend());
  std::vector<KWE_POSITION> nodes;
  // Read before the loop below drops the items that hold the nodes; nodes[i] belongs to
  // removed[i].
  for (int index : removed) nodes.push_back(selection.GetItem(index)->m_pos);
  // Has to come while the old items still exist, so that the area they cover is repainted.
  selection.Invalidate(true, 1);
  for (size_t i = 0; i < removed.size(); ++i) {
    // The item goes before its object, so the selection never refers to an object that has left
    // the list.
    selection.RemoveAt(removed[i]);
    holder->RemoveObject(nodes[i]);
  }
  editor->AddUndo(new CKWE_ObjectUndo(KWE_UNDO_DELETE, true, oldPositions, {}, oldCopies, {},
                                      holder, &selection));
  std::vector<KWE_POSITION> inserted;
  for (CPDF_TextObject* text : merged) {
    // The tail is read anew for each text, so the merged texts end up on top in the order they
    // were built.
    KWE_POSITION node = holder->InsertObject(holder->GetObjectList().GetTail(), text);
    if (node) {
      inserted.push_back(node);
    } else {
      // A text the list did not take is still owned here.
      CPDF_PageObject::Destroy(text);
    }
  }
  // The other selected objects moved down the list: their items follow.
  for (int i = 0; i < selection.GetCount(); ++i) {
    CKWE_SelectionItem* item = selection.GetItem(i);
    // With two merged texts removed from below it, an object that stood at 7 now stands at 5.
    item->m_nIndex = KWE_GetListNodeIndex(*holder, item->m_pos);
  }
  SelectNodes(editor, inserted);
  RecordInsertContinuation(editor);
  MarkModified(editor);
  return true;
}

// Runs only if every selected object is text; otherwise it returns false before anything is copied
// or changed.
bool KWE_ConvertSelectedTextToPath(CKWE_ObjectEditor* editor) {
  CKWE_Selection& selection = editor->Selection();
  CPDF_PageObjectHolder* holder = editor->GetObjectHolder();
  if (!holder || !AllSelectedAreText(selection)) return false;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  editor->CollectSelection(&positions, &copies);
  // Recorded while the texts are still selected and in the list, as the step takes their old
  // positions.
  editor->AddUndo(new CKWE_ObjectUndo(KWE_UNDO_DELETE, true, positions, {}, copies, {}, holder,
                                      &selection));
  std::vector<KWE_POSITION> texts;
  // The nodes must be saved first: clearing the selection drops the items that hold them.
  for (int i = 0; i < selection.GetCount(); ++i) texts.push_back(selection.GetItem(i)->m_pos);
  selection.Clear(true, true);
  CKWE_TextToPath converter;
  std::vector<CPDF_PathObject*> paths;
  std::vector<KWE_POSITION> nodes;
  for (KWE_POSITION node : texts) {
    auto* text = static_cast<CPDF_TextObject*>(CPDF_PageObjectHolder::GetObjectAt(node));
    converter.ConvertTextObject(text, holder, node, &paths, &nodes);
    // Only after the conversion, which needs both the text and its node in the list.
    holder->RemoveObject(node);
  }
  // Waits until the loop has removed every text, since each removal can shift the indexes of the
  // new paths.
  SelectNodes(editor, nodes);
  RecordInsertContinuation(editor);
  MarkModified(editor);
  return true;
}

bool KWE_RemoveTextSpacing(CKWE_ObjectEditor* editor) {
  CPDF_TextObject* text = SingleText(editor);
  if (!text || !KWE_HasPositionAdjustments(text)) return false;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  editor->CollectSelection(&positions, &copies);
  // Marks the old area for repainting before the text changes its extent; the new area follows
  // with UpdateView in KWE_RunTextCommand.
  editor->Selection().Invalidate(true, 1);
  // The text is read out as a plain string and set again on the same object, so node and list
  // position stay the same.
  if (KWE_SetTextString(text, KWE_TextObjectToString(false, text)) != KWE_TEXT_SET) {
    // Without an undo step nobody takes the copies over, so they are freed here.
    KWE_DeleteObjects(&copies);
    return false;
  }
  editor->Selection().RecalcBounds();
  // Both vectors are moved from and must not be used afterwards.
  editor->RecordModifyUndo(std::move(positions), std::move(copies));
  return true;
}

// Opens the dialog and adds its lines either at the default inset (atDefaultPoint) or where the
// context menu was opened. Cancelling, or finding no font, leaves everything as it was.
bool KWE_AddTextObjects(CKWE_ObjectEditor* editor, bool atDefaultPoint) {
  CKWE_PDFDocument* document = editor->GetDocument();
  CKWE_ToolMgr* mgr = editor->GetToolMgr();
  if (!document || !mgr) return false;
  CKWE_Page* page = editor->GetPage();
  CKWE_AddTextDlg dialog(CWnd::FromHandle(editor->GetCanvas() ? editor->GetCanvas()->m_hWnd : nullptr));
  dialog.SetDefaults(document, mgr, page ? page->GetPageIndex() : 0);
  if (dialog.DoModal() != IDOK) return false;
  KWE_NewTextStyle style;
  if (!dialog.GetResult(&style)) return false;
  style.font = document->GetFontByDisplayName(style.fontName.c_str(), page);
  // The fallback for a chosen name that gives no font; if this fails too, no text is added.
  if (!style.font) style.font = document->GetFontByDisplayName("Standard Font: Helvetica", page);
  if (!style.font) return false;
  float x = kDefaultTextInset, y = kDefaultTextInset;
  if (atDefaultPoint) {
    editor->DisplayPointToPage(&x, &y);
  } else {
    const CPoint point = editor->GetContextPoint();
    // The context point is in client pixels, so it needs another conversion than the default
    // inset.
    editor->ClientToPage(point.x, point.y, &x, &y);
  }
  // The new lines take the dialog's style through the controller's
  // defaults, which are put back afterwards.
  const CPDF_TextState savedText = mgr->m_textState;
  const CPDF_ColorState savedColor = mgr->m_colorState;
  const CPDF_GeneralState savedGeneral = mgr->m_generalState;
  const int32_t savedGap = mgr->m_nLineGap;
  // From here until the saved values are put back there must be no early return, or the dialog's
  // style would stay behind as the controller's defaults.
  KWE_ApplyNewTextStyle(style, &mgr->m_textState, &mgr->m_colorState, &mgr->m_generalState);
  mgr->m_nLineGap = style.lineGap;
  editor->PasteTextLines(dialog.GetText(), x, y, true);
  mgr->m_textState = savedText;
  mgr->m_colorState = savedColor;
  mgr->m_generalState = savedGeneral;
  mgr->m_nLineGap = savedGap;
  return true;
}

// Cuts the one selected text into new objects at the places chosen in the dialog. The original
// stays untouched until the pieces exist, so cancelling, no cuts or no pieces changes nothing.
bool KWE_SplitSelectedText(CKWE_ObjectEditor* editor) {
  CPDF_TextObject* text = SingleText(editor);
  if (!text || text->CountChars() < 2) return false;
  std::vector<int> cuts;
  if (!KWE_RunSplitTextDialog(editor->GetCanvas(), text, &cuts) || cuts.empty()) return false;
  std::vector<CPDF_TextObject*> pieces = KWE_SplitTextAt(text, cuts);
  if (pieces.empty()) return false;
  // The pieces go on top of the list, as every new object does.
  CPDF_PageObjectHolder* holder = editor->GetObjectHolder();
  KWE_POSITION after = holder->GetObjectList().GetTail();
  std::vector<KWE_POSITION> nodes;
  for (CPDF_TextObject* piece : pieces) {
    KWE_POSITION node = holder->InsertObject(after, piece);
    if (!node) {
      CPDF_PageObject::Destroy(piece);
      continue;
    }
    nodes.push_back(node);
    // Each piece goes in after the one before it, so the pieces keep their reading order in the
    // list.
    after = node;
  }
  // The original goes as a delete step; the pieces follow as its insert.
  editor->DeleteSelection();
  // Had the pieces been selected earlier, DeleteSelection would have removed them as well. Their
  // indexes also change with the deletion: in a list of 10 with the original at 3, two pieces go
  // in at 10 and 11 and end at 9 and 10.
  SelectNodes(editor, nodes);
  RecordInsertContinuation(editor);
  MarkModified(editor);
  return true;
}

bool KWE_ShowGraphicKeyboard(CKWE_ObjectEditor* editor) {
  CPDF_TextObject* text = SingleText(editor);
  if (!text || !text->text_state || !text->text_state->font) return false;
  std::vector<CQZ_String8> segments;
  std::vector<float> kernings;
  if (!KWE_RunGraphicKeyboard(editor->GetCanvas(), text, &segments, &kernings)) return false;
  // Collected only after the dialog has been accepted, so cancelling leaves no copies to free, but
  // still before SetSegments changes the text.
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  editor->CollectSelection(&positions, &copies);
  editor->Selection().Invalidate(true, 1);
  // An empty result counts as a failure: the text keeps its content and no undo step is recorded.
  if (segments.empty() ||
      !text->SetSegments(segments.data(), kernings.data(), static_cast<int32_t>(segments.size()))) {
    KWE_DeleteObjects(&copies);
    return false;
  }
  editor->Selection().RecalcBounds();
  editor->RecordModifyUndo(std::move(positions), std::move(copies));
  return true;
}

// Gives -1 for an id that is not a text command, 0 for a disabled command and 1 for an enabled
// one. KWE_RunTextCommand relies on all three.
int KWE_TextCommandState(CKWE_ObjectEditor* editor, UINT id) {
  CKWE_Selection& selection = editor->Selection();
  // Any open sub-editor, not just the text editor, blocks the commands that change the selection.
  const bool editing = editor->m_pSubEditor != nullptr;
  switch (id) {
    case ID_TEXT_EDIT_DISCARD:
    case ID_TEXT_EDIT_KEEP:
      // The cast of a null sub-editor is null, so with nothing open both commands are disabled.
      return dynamic_cast<CKWE_TextEditor*>(editor->m_pSubEditor) != nullptr;
    case ID_SAVE_TEXT_AS_PATHS:
      return editor->GetDocument() != nullptr;
    case ID_ADD_TEXT:
    case ID_KWE_CTX_ADD_TEXT:
      return !editing && editor->GetDocument() != nullptr;
    case ID_MERGE_TEXT:
      // Other kinds of objects may be selected too, as long as there are at least two texts;
      // conversion to paths is stricter.
      return !editing && selection.CountOfType(PDF_PAGEOBJ_TEXT) > 1;
    case ID_TEXT_TO_PATH_SELECTED:
      return !editing && InPageOrFormMode(editor) && AllSelectedAreText(selection);
    case ID_REMOVE_SPACING:
      // The argument is null unless exactly one text is selected, so KWE_HasPositionAdjustments
      // has to answer for null as well.
      return !editing && KWE_HasPositionAdjustments(SingleText(editor));
    case ID_GRAPHIC_KEYBOARD:
      return !editing && SingleText(editor) != nullptr;
    case ID_SPLIT_TEXT: {
      CPDF_TextObject* text = SingleText(editor);
      return !editing && text && text->CountChars() > 1;
    }
    default:
      return -1;
  }
}

// TRUE means the id belongs here, even if the command was disabled, cancelled or failed; only an
// unknown id gives FALSE, so that the caller can try it elsewhere.
BOOL KWE_RunTextCommand(CKWE_ObjectEditor* editor, UINT id) {
  const int state = KWE_TextCommandState(editor, id);
  if (state < 0) return FALSE;
  if (state == 0) return TRUE;
  bool changed = false;
  switch (id) {
    case ID_TEXT_EDIT_DISCARD:
    case ID_TEXT_EDIT_KEEP:
      // The editor (and this one's sub-editor) may be gone afterwards.
      KWE_EndTextEditing(editor->GetToolMgr(), id == ID_TEXT_EDIT_KEEP ? KWE_EDIT_KEEP
                                                                        : KWE_EDIT_DISCARD);
      return TRUE;
    case ID_SAVE_TEXT_AS_PATHS:
      // The document cannot be null here: the state check above requires one for this id.
      editor->GetDocument()->SaveAsWithTextToPaths();
      return TRUE;
    case ID_ADD_TEXT:
    case ID_KWE_CTX_ADD_TEXT:
      KWE_AddTextObjects(editor, id == ID_ADD_TEXT);
      return TRUE;
    case ID_MERGE_TEXT:
      changed = KWE_MergeSelectedText(editor);
      // The view is updated before the message box, so a successful or failed merge is already on
      // show when the box waits for the user.
      editor->UpdateView(true, true);
      if (!changed) AfxMessageBox(IDS_KWE_MERGE_FAILED, MB_OK | MB_ICONINFORMATION);
      return TRUE;
    case ID_TEXT_TO_PATH_SELECTED:
      changed = KWE_ConvertSelectedTextToPath(editor);
      break;
    case ID_REMOVE_SPACING:
      changed = KWE_RemoveTextSpacing(editor);
      break;
    case ID_GRAPHIC_KEYBOARD:
      changed = KWE_ShowGraphicKeyboard(editor);
      break;
    case ID_SPLIT_TEXT:
      changed = KWE_SplitSelectedText(editor);
      break;
    default:
      break;
  }
  // Reached only by the commands that leave the switch with break; those that return above deal
  // with the view themselves or leave it to what they call.
  if (changed) editor->UpdateView(true, true);
  return TRUE;
}

CKWE_ObjectList* CKWE_ObjectEditor::GetTextPage() { return m_pPage; }

void CKWE_ObjectEditor::ShowTextMessage(uint32_t stringId) {
  AfxMessageBox(stringId, MB_OK | MB_ICONINFORMATION);
}

void CKWE_ObjectEditor::ShowTextHelp() { KWE_ShowTextHelp(m_pCanvas); }
