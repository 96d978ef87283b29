// One rule per command of the frames: the tool modes it works in, the
// target it needs (a document, an editor of some kind, an open sub-editor)
// and the permissions a protected document must grant. A command's handler
// and its command-UI update ask the same rule, so an item is never enabled
// for a command its handler would ignore; a protected document's refusal
// is enabled and answered with its message, unless the rule's update asks
// the permission itself (printing, text to paths). Portable.
#pragma once

#include <cstdint>

// Tool-mode sets: bit (mode + 1), so that KWE_TOOL_NONE (-1) is bit 0.
constexpr uint32_t KWE_ModeBit(int mode) { return 1u << (mode + 1); }
constexpr uint32_t KWE_MODES_ANY = 0x1FF;
constexpr uint32_t KWE_MODES_OBJECT = KWE_ModeBit(0) | KWE_ModeBit(2);

// What the command works on.
enum KWE_CommandTarget : int {
  KWE_TARGET_NONE = 0,       // nothing: the command always runs
  KWE_TARGET_DOCUMENT,       // the active document
  KWE_TARGET_EDITOR,         // the active canvas's editor, any kind
  KWE_TARGET_OBJECT_EDITOR,  // a page or form editor (kinds 0 and 2)
  KWE_TARGET_PAGE_EDITOR,    // the page editor (kind 0) with its document
  KWE_TARGET_IMAGE_EDITOR,   // the image editor (kind 1)
  KWE_TARGET_SUB_EDITOR,     // an open sub-editor of the active editor
};

struct KWE_CommandRule {
  uint32_t id;
  uint32_t modes;    // KWE_ModeBit set
  int target;        // KWE_CommandTarget
  uint32_t needAll;  // permission bits that must all be granted
  uint32_t needAny;  // permission bits of which one must be granted (0: none)
  uint32_t refusal;  // the message of a refusal: 5005 or 5015
  bool greyWhenRefused = false;  // the update greys a refused command
};

// What the handler and the update see when they ask.
struct KWE_CommandContext {
  int toolMode = -1;
  int editorKind = -1;  // -1 without an active canvas or editor
  bool subEditor = false;
  bool document = false;     // the active document has an engine document
  uint32_t permissions = 0;  // its user permission bits
};

enum KWE_CommandVerdict : int {
  KWE_COMMAND_RUN = 0,
  KWE_COMMAND_IGNORE,  // wrong mode or no target: the handler returns silently
  KWE_COMMAND_REFUSE,  // a protected document: the rule's message, nothing changes
};

// Messages of a refusal (string table ids).
constexpr uint32_t KWE_IDS_REFUSE_CHANGE = 5005;
constexpr uint32_t KWE_IDS_REFUSE_PRINT = 5015;

// The rule of the command, null when the frames have none for it.
const KWE_CommandRule* KWE_FindCommandRule(uint32_t id);
// Every rule, for walking them.
const KWE_CommandRule* KWE_GetCommandRules(int* count);
KWE_CommandVerdict KWE_JudgeCommand(const KWE_CommandRule& rule, const KWE_CommandContext& context);
// A command without a rule is never judged disabled.
KWE_CommandVerdict KWE_JudgeCommand(uint32_t id, const KWE_CommandContext& context);
// The update's answer: enabled when the handler would run, or refuse with
// its message where the rule does not grey a refusal.
bool KWE_IsCommandEnabled(uint32_t id, const KWE_CommandContext& context);
