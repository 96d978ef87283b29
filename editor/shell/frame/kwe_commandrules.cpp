/*
 * Decides whether a command of the frames runs, is ignored or is refused. A constant table holds
 * the rules, and a lookup by id hands the rule to KWE_JudgeCommand, which tests the tool mode,
 * then the target, then the permissions, and stops at the first test that fails.
 * KWE_IsCommandEnabled turns the same verdict into the state of a menu item. Nothing here changes
 * after start-up: an answer depends only on the rule and on the KWE_CommandContext the caller
 * fills in. An id without a rule runs and is enabled.
 */
#include "editor/shell/frame/kwe_commandrules.h"

#include <iterator>

#include "classlib/command_ids.h"
#include "editor/shell/app/kwe_resource.h"

namespace {

// Short form for the table: M(0) is 0x2 and M(7) is 0x100, because bit 0 belongs to mode -1.
constexpr uint32_t M(int mode) { return KWE_ModeBit(mode); }

// Permission bits of the engine document.
constexpr uint32_t kPrint = 0x4;
constexpr uint32_t kModify = 0x8;
// Text to paths needs this bit itself; exporting pages takes either this bit or
// kExtractForAccessibility.
constexpr uint32_t kExtract = 0x10;
constexpr uint32_t kExtractForAccessibility = 0x200;
// Asked for by the rows that import, insert or delete pages and by the one that opens page layout.
// Those rows do not ask for kModify, so a document granting only 0x400 still allows them.
constexpr uint32_t kAssemble = 0x400;
// An alternative to kPrint, not an addition: the print row tests 0x4 | 0x800 = 0x804 as needAny,
// so either bit alone lets printing run.
constexpr uint32_t kPrintHigh = 0x800;

// Refusal id of rules without permission bits. It is never shown for them, since KWE_JudgeCommand
// answers such a rule before it reaches a refusal.
constexpr uint32_t kNo = 0;
constexpr uint32_t kChange = KWE_IDS_REFUSE_CHANGE;

// Rows that need no permission.
constexpr KWE_CommandRule Open(uint32_t id, uint32_t modes, int target) {
  // Both permission masks are 0, which lets KWE_JudgeCommand skip the permission tests.
  // greyWhenRefused keeps its default of false.
  return {id, modes, target, 0, 0, kNo};
}
// Rows a protected document refuses with 5005 unless it grants every bit.
constexpr KWE_CommandRule Guarded(uint32_t id, uint32_t modes, int target, uint32_t bits) {
  // The bits go into needAll and needAny stays 0. A row that accepts one bit out of several has to
  // be written out in braces instead.
  return {id, modes, target, bits, 0, kChange};
}
// The same, greyed while refused.
constexpr KWE_CommandRule GreyedUnless(KWE_CommandRule rule) {
  // Changes its own copy of the rule, so it can wrap a Guarded row as well as one written out in
  // braces.
  rule.greyWhenRefused = true;
  return rule;
}

// Includes the bit of mode -1, so a kAny row also passes the mode test while no tool is current.
constexpr uint32_t kAny = KWE_MODES_ANY;
constexpr uint32_t kObject = KWE_MODES_OBJECT;
// Path, clipping and shading share the drawing commands: 0x20 | 0x80 | 0x100 = 0x1A0.
constexpr uint32_t kPathModes = M(4) | M(6) | M(7);
// The image, form and text modes are left out, so zoom commands are ignored there even when an
// editor is open.
constexpr uint32_t kZoomModes = M(0) | M(4) | M(5) | M(6) | M(7);

// Columns are id, modes, target, needAll, needAny and refusal. Keep ids unique, because the lookup
// stops at the first match and a second row for an id would have no effect. The mode and the
// target of a row are separate conditions and both must hold: a kObject row with an object editor
// target needs mode 0 or 2 and also an editor of kind 0 or 2. A set can also be made by exclusion:
// the bookmark row is 0x1FF without 0x4, 0x20 and 0x80, which leaves 0x15B and still includes mode
// -1.
const KWE_CommandRule kRules[] = {
    // File and document.
    Open(ID_FILE_NEW, kAny, KWE_TARGET_NONE),
    Open(ID_FILE_OPEN, kAny, KWE_TARGET_NONE),
    Open(ID_FILE_CLOSE, kAny, KWE_TARGET_DOCUMENT),
    Guarded(ID_FILE_SAVE, kAny, KWE_TARGET_DOCUMENT, kModify),
    Guarded(ID_FILE_SAVE_AS, kAny, KWE_TARGET_DOCUMENT, kModify),
    // Regenerates the edited pages and writes their text out as paths into
    // another file: the document itself is not changed, copying is enough.
    GreyedUnless(Guarded(ID_SAVE_TEXT_AS_PATHS, kAny, KWE_TARGET_DOCUMENT, kExtract)),
    Open(ID_CANCEL_SAVE, kAny, KWE_TARGET_DOCUMENT),
    Guarded(ID_IMPORT_PAGES, M(0), KWE_TARGET_PAGE_EDITOR, kAssemble),
    {ID_EXPORT_PAGES, M(0), KWE_TARGET_PAGE_EDITOR, 0, kExtract | kExtractForAccessibility, kChange},
    Guarded(ID_OPTIMIZE, M(0), KWE_TARGET_DOCUMENT, kModify),
    GreyedUnless(
        {ID_FILE_PRINT, kAny, KWE_TARGET_DOCUMENT, 0, kPrint | kPrintHigh, KWE_IDS_REFUSE_PRINT}),
    Open(ID_FILE_PRINT_SETUP, kAny, KWE_TARGET_DOCUMENT),
    Open(ID_OPTIONS, M(0), KWE_TARGET_NONE),
    Open(ID_FILE_MRU_FILE1, kAny, KWE_TARGET_NONE),
    Open(ID_APP_EXIT, kAny, KWE_TARGET_NONE),

    // Edit: the window with the focus takes the first five.
    Open(ID_EDIT_UNDO, kAny, KWE_TARGET_NONE),
    Open(ID_EDIT_REDO, kAny, KWE_TARGET_NONE),
    Open(ID_EDIT_CUT, kAny, KWE_TARGET_NONE),
    Open(ID_EDIT_COPY, kAny, KWE_TARGET_NONE),
    Open(ID_EDIT_PASTE, kAny, KWE_TARGET_NONE),
    Open(ID_SELECT_ALL, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_FIND, kAny, KWE_TARGET_NONE),
    Open(ID_IMPORT_FONT, kObject, KWE_TARGET_OBJECT_EDITOR),

    // Objects.
    Open(ID_ADD_TEXT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_GRAPHICS, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_SHADING, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_NEW_IMAGE, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(5107, kObject, KWE_TARGET_OBJECT_EDITOR),  // new image, older id
    Open(ID_IMAGE_FROM_FILE, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(5106, kObject, KWE_TARGET_OBJECT_EDITOR),  // image from a file, older id
    Open(ID_ADD_LINE, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_RECT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_FILLED_RECT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_ELLIPSE, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_FILLED_ELLIPSE, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ADD_SHAPE, kObject, KWE_TARGET_OBJECT_EDITOR),
    // Edit object also leaves the text, path and clipping tools.
    Open(ID_EDIT_OBJECT, M(0) | M(2) | M(3) | M(4) | M(6), KWE_TARGET_EDITOR),
    Open(ID_EDIT_OBJECT_KEY, M(0) | M(2) | M(3) | M(4) | M(6), KWE_TARGET_EDITOR),
    Open(ID_DELETE_OBJECTS, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ROTATE_LEFT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ROTATE_RIGHT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_SEND_TO_BACK, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_BRING_TO_FRONT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_NUDGE_UP, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_NUDGE_LEFT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_NUDGE_RIGHT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_NUDGE_DOWN, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(5152, kObject, KWE_TARGET_OBJECT_EDITOR),  // scroll a page down
    Open(5153, kObject, KWE_TARGET_OBJECT_EDITOR),  // scroll a page up
    Open(5053, kObject, KWE_TARGET_OBJECT_EDITOR),  // paste at the context point
    // The selection filter is always offered; without an object editor
    // choosing one changes nothing.
    Open(ID_FILTER_ALL, kAny, KWE_TARGET_NONE),
    Open(ID_FILTER_TEXT, kAny, KWE_TARGET_NONE),
    Open(ID_FILTER_PATH, kAny, KWE_TARGET_NONE),
    Open(ID_FILTER_IMAGE, kAny, KWE_TARGET_NONE),
    Open(ID_FILTER_SHADING, kAny, KWE_TARGET_NONE),
    Open(ID_SELECTION_FILTER, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN_LEFT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN_RIGHT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN_TOP, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN_BOTTOM, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN_CENTER, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_ALIGN_MIDDLE, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_TEXT_TO_PATH_SELECTED, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_MERGE_TEXT, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_GRAPHIC_KEYBOARD, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_REMOVE_SPACING, kObject, KWE_TARGET_OBJECT_EDITOR),
    Open(ID_SPLIT_TEXT, kObject, KWE_TARGET_OBJECT_EDITOR),

    // Pages and zoom.
    Open(ID_PAGE_FIRST, M(0) | M(5), KWE_TARGET_PAGE_EDITOR),
    Open(ID_PAGE_PREV, M(0) | M(5), KWE_TARGET_PAGE_EDITOR),
    Open(ID_PAGE_NEXT, M(0) | M(5), KWE_TARGET_PAGE_EDITOR),
    Open(ID_PAGE_LAST, M(0) | M(5), KWE_TARGET_PAGE_EDITOR),
    Open(ID_PAGE_GOTO, M(0) | M(5), KWE_TARGET_PAGE_EDITOR),
    Guarded(ID_PAGE_INSERT, M(0), KWE_TARGET_PAGE_EDITOR, kAssemble),
    Guarded(ID_PAGE_DELETE, M(0), KWE_TARGET_PAGE_EDITOR, kAssemble),
    Open(ID_ZOOM_IN, kZoomModes, KWE_TARGET_EDITOR),
    Open(ID_ZOOM_OUT, kZoomModes, KWE_TARGET_EDITOR),

    // Path, clip-path and shading drawing.
    Open(7001, kPathModes, KWE_TARGET_SUB_EDITOR),  // line
    Open(7002, kPathModes, KWE_TARGET_SUB_EDITOR),  // rectangle
    Open(7003, kPathModes, KWE_TARGET_SUB_EDITOR),  // ellipse
    Open(7004, kPathModes, KWE_TARGET_SUB_EDITOR),  // rounded rectangle
    Open(7005, kPathModes, KWE_TARGET_SUB_EDITOR),  // polygon
    Open(7006, kPathModes, KWE_TARGET_SUB_EDITOR),  // closed curve
    Open(7007, kPathModes, KWE_TARGET_SUB_EDITOR),  // select subpath
    Open(7008, kPathModes, KWE_TARGET_SUB_EDITOR),  // select point
    Open(7009, kPathModes, KWE_TARGET_SUB_EDITOR),  // polybezier
    Open(4474, kPathModes, KWE_TARGET_SUB_EDITOR),  // polyline
    Open(7024, kPathModes, KWE_TARGET_SUB_EDITOR),  // delete subpath
    Open(7025, kPathModes, KWE_TARGET_SUB_EDITOR),  // fit to window
    // Exit without saving and save and exit leave the tool in any case.
    Open(7026, kPathModes, KWE_TARGET_EDITOR),
    Open(7027, kPathModes, KWE_TARGET_EDITOR),
    Open(7507, M(7), KWE_TARGET_SUB_EDITOR),  // linear shading
    Open(7508, M(7), KWE_TARGET_SUB_EDITOR),  // radial shading

    // Text editing: discard (398) or keep (399), then back to the object tool.
    Open(398, M(3), KWE_TARGET_EDITOR),
    Open(399, M(3), KWE_TARGET_EDITOR),

    // Page layout.
    Guarded(ID_PAGE_LAYOUT, M(0), KWE_TARGET_PAGE_EDITOR, kAssemble),
    Open(ID_LAYOUT_PAGE_SIZE, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_CLIP_CONTENT, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_FREE_ROTATE, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_RESET, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_ROTATE_90, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_ROTATE_MINUS_90, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_ROTATE_180, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_SAVE_EXIT, M(5), KWE_TARGET_SUB_EDITOR),
    Open(ID_LAYOUT_EXIT, M(5), KWE_TARGET_SUB_EDITOR),

    // Image filters.
    Open(6504, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6505, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6506, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6507, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6508, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6509, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6510, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6511, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6512, M(1), KWE_TARGET_IMAGE_EDITOR),
    Open(6513, M(1), KWE_TARGET_IMAGE_EDITOR),

    // Bars and panels.
    Open(ID_VIEW_MAIN_TOOLBAR, kAny, KWE_TARGET_NONE),
    Open(ID_VIEW_STATUS_BAR, kAny, KWE_TARGET_NONE),
    Open(ID_VIEW_EDIT_TOOLBAR, M(0) | M(2) | M(7), KWE_TARGET_NONE),
    Open(ID_VIEW_OBJECT_TOOLBAR, kObject, KWE_TARGET_NONE),
    Open(ID_VIEW_INSERT_TOOLBAR, kObject, KWE_TARGET_NONE),
    Open(ID_VIEW_TEXT_TOOLBAR, kObject, KWE_TARGET_NONE),
    Open(ID_VIEW_PAGE_TOOLBAR, M(0), KWE_TARGET_NONE),
    Open(ID_VIEW_ZOOM_TOOLBAR, M(0) | M(4) | M(5) | M(7), KWE_TARGET_NONE),
    Open(ID_VIEW_FIND_TOOLBAR, M(0) | M(4) | M(5) | M(7), KWE_TARGET_NONE),
    Open(ID_VIEW_PATH_TOOLBAR, kPathModes, KWE_TARGET_NONE),
    Open(ID_VIEW_LAYOUT_TOOLBAR, M(5), KWE_TARGET_NONE),
    Open(ID_VIEW_TEXT_TOOL_TOOLBAR, M(3), KWE_TARGET_NONE),
    Open(ID_VIEW_SHADING_TOOLS, M(7), KWE_TARGET_NONE),
    Open(ID_VIEW_SHADING_DESIGN, M(7), KWE_TARGET_NONE),
    Open(ID_VIEW_IMAGE_TOOLS, M(1), KWE_TARGET_NONE),
    Open(ID_VIEW_IMAGE_LAYER, M(1), KWE_TARGET_NONE),
    Open(ID_VIEW_IMAGE_COLOR, M(1), KWE_TARGET_NONE),
    Open(ID_VIEW_IMAGE_HISTOGRAM, M(1), KWE_TARGET_NONE),
    Open(ID_VIEW_IMAGE_FUNCTION, M(1), KWE_TARGET_NONE),
    Open(ID_VIEW_PROPERTIES, M(0), KWE_TARGET_NONE),
    Open(ID_VIEW_BOOKMARK, kAny & ~(M(1) | M(4) | M(6)), KWE_TARGET_NONE),

    // Windows and help.
    Open(ID_WINDOW_CASCADE, kAny, KWE_TARGET_NONE),
    Open(ID_WINDOW_TILE_HORZ, kAny, KWE_TARGET_NONE),
    Open(ID_WINDOW_ARRANGE, kAny, KWE_TARGET_NONE),
    Open(ID_HOME_PAGE, kAny, KWE_TARGET_NONE),
    Open(ID_SUPPORT_PAGE, kAny, KWE_TARGET_NONE),
    Open(ID_CHECK_UPDATE, kAny, KWE_TARGET_NONE),
    Open(ID_APP_ABOUT, kAny, KWE_TARGET_NONE),
};

// Looks only at the context, never at live windows, so the caller must fill it in afresh for each
// question. An editorKind of -1 fails every editor target, while a document target can still be
// met.
bool HasTarget(int target, const KWE_CommandContext& c) {
  switch (target) {
    case KWE_TARGET_NONE:
      return true;
    case KWE_TARGET_DOCUMENT:
      return c.document;
    case KWE_TARGET_EDITOR:
      return c.editorKind >= 0;
    case KWE_TARGET_OBJECT_EDITOR:
      return c.editorKind == 0 || c.editorKind == 2;
    case KWE_TARGET_PAGE_EDITOR:
      // The editor alone is not enough here: page commands that need no permission, such as going
      // to the next page, are also ignored without an engine document.
      return c.editorKind == 0 && c.document;
    case KWE_TARGET_IMAGE_EDITOR:
      return c.editorKind == 1;
    case KWE_TARGET_SUB_EDITOR:
      // Any editor kind will do; which sub-editors count is limited by the modes of the row.
      return c.editorKind >= 0 && c.subEditor;
    default:
      // An unknown target value counts as absent, so a rule carrying one is ignored rather than
      // run.
      return false;
  }
}

}  // namespace

// count must not be null, as it is written unconditionally. The rows are static and const, so the
// pointer stays valid and must not be freed.
const KWE_CommandRule* KWE_GetCommandRules(int* count) {
  *count = static_cast<int>(std::size(kRules));
  return kRules;
}

// A linear search from the top; the result points into the static table and may be kept.
const KWE_CommandRule* KWE_FindCommandRule(uint32_t id) {
  for (const KWE_CommandRule& rule : kRules) {
    if (rule.id == id) return &rule;
  }
  return nullptr;
}

// The order of the tests decides the answer: a command in the wrong mode or without its target is
// ignored silently even if the document would also refuse it, so a refusal is only given where the
// command could otherwise have worked.
KWE_CommandVerdict KWE_JudgeCommand(const KWE_CommandRule& rule,
                                    const KWE_CommandContext& context) {
  // Must come before KWE_ModeBit: a mode of -2 would shift by -1, which is undefined in C++.
  if (context.toolMode < -1 || context.toolMode > 7) return KWE_COMMAND_IGNORE;
  // In mode 3, for example, the bit is 0x10; kObject is 0xA, so the object commands stop here
  // during text editing.
  if (!(rule.modes & KWE_ModeBit(context.toolMode))) return KWE_COMMAND_IGNORE;
  if (!HasTarget(rule.target, context)) return KWE_COMMAND_IGNORE;
  // Rules without permission bits end here, so a KWE_TARGET_NONE command such as opening a file
  // runs without a document.
  if (rule.needAll == 0 && rule.needAny == 0) return KWE_COMMAND_RUN;
  // Without an engine document there is nothing to protect or to change.
  if (!context.document) return KWE_COMMAND_IGNORE;
  // Compares with the whole mask, so a partial grant is refused. Saving needs 0x8: permissions of
  // 0x14 give 0 and are refused, 0x1C gives 0x8 and passes.
  if ((context.permissions & rule.needAll) != rule.needAll) return KWE_COMMAND_REFUSE;
  // The first condition matters: without it a rule with needAny 0 would be refused at this point.
  // Page export tests 0x210, so permissions of 0x200 alone are enough.
  if (rule.needAny && !(context.permissions & rule.needAny)) return KWE_COMMAND_REFUSE;
  return KWE_COMMAND_RUN;
}

// An id without a rule answers RUN in every context, even with a mode out of range, because no
// test is made.
KWE_CommandVerdict KWE_JudgeCommand(uint32_t id, const KWE_CommandContext& context) {
  const KWE_CommandRule* rule = KWE_FindCommandRule(id);
  return rule ? KWE_JudgeCommand(*rule, context) : KWE_COMMAND_RUN;
}

// Looks the rule up itself instead of calling the overload by id, since it also needs
// greyWhenRefused.
bool KWE_IsCommandEnabled(uint32_t id, const KWE_CommandContext& context) {
  const KWE_CommandRule* rule = KWE_FindCommandRule(id);
  if (!rule) return true;
  switch (KWE_JudgeCommand(*rule, context)) {
    case KWE_COMMAND_RUN:
      return true;
    case KWE_COMMAND_REFUSE:
      // With permissions of 0 and a document open, Print is greyed, while Save stays enabled so
      // that choosing it can bring up the refusal message.
      return !rule->greyWhenRefused;
    default:
      // KWE_COMMAND_IGNORE ends here: the item is greyed because its handler would do nothing.
      return false;
  }
}
