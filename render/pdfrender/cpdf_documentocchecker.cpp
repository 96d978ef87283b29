/*
 * Decides whether optional content shows. The constructor turns the default configuration into a
 * map from group dictionary to on or off, plus a base state for groups not in the map; later
 * queries only read these. CheckOCG sends a group to GroupIsOn and a membership dictionary to
 * MembershipShows, which evaluates a visibility expression or counts group states for a policy.
 * ShowsObject applies the same check to the objects of a page.
 */
#include "render/pdfrender/cpdf_documentocchecker.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// The object as a dictionary once references are followed; null otherwise
// (a stream's dictionary is not an optional-content dictionary).
const CPDF_Dictionary* AsDictionary(const CPDF_Object* object) {
  const CPDF_Object* direct = object ? PDF_FollowReferences(object) : nullptr;
  return direct && direct->GetType() == PDF_OBJECT_DICTIONARY
             ? static_cast<const CPDF_Dictionary*>(direct)
             : nullptr;
}

const CPDF_Array* AsArrayValue(const CPDF_Object* object) {
  const CPDF_Object* direct = object ? PDF_FollowReferences(object) : nullptr;
  return direct ? direct->AsArray() : nullptr;
}

// The one name serves as the event, the category and the key in a group's /Usage, and with "State"
// added as the key of the state itself.
const char* UsageName(CPDF_DocumentOCChecker::Usage usage) {
  return usage == CPDF_DocumentOCChecker::Usage::kPrint ? "Print" : "View";
}

// /Type decides when it is one of the two known names; otherwise a dictionary with /OCGs or /VE
// counts as a membership and anything else as a group.
bool IsMembership(const CPDF_Dictionary* oc) {
  const CQZ_String8 type = oc->GetString("Type");
  if (type.Equal("OCMD")) return true;
  if (type.Equal("OCG")) return false;
  return oc->KeyExist("OCGs") || oc->KeyExist("VE");
}

}  // namespace

CPDF_DocumentOCChecker::CPDF_DocumentOCChecker(const CPDF_Document* document, Usage usage) {
  const CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  const CPDF_Dictionary* properties = root ? root->GetDict("OCProperties") : nullptr;
  if (!properties) return;
  // Set before /D is looked at: without a default configuration the checker still runs, with every
  // group at the base state of on.
  enabled_ = true;
  const CPDF_Dictionary* config = properties->GetDict("D");
  if (!config) return;
  // Only OFF changes the base state; a missing or different value leaves it on.
  base_on_ = !config->GetString("BaseState").Equal("OFF");
  // The order settles conflicts, as later writes replace earlier ones: a group in both /ON and
  // /OFF ends off, and a usage application may still turn it on again.
  SetGroups(config->GetArray("ON"), true);
  SetGroups(config->GetArray("OFF"), false);
  if (const CPDF_Array* applications = config->GetArray("AS")) {
    for (int i = 0; i < applications->GetCount() && i < PDF_MAX_OC_GROUPS; ++i)
      ApplyUsage(applications->GetDict(i), usage);
  }
}

void CPDF_DocumentOCChecker::SetGroups(const CPDF_Array* groups, bool on) {
  if (!groups) return;
  for (int i = 0; i < groups->GetCount() && i < PDF_MAX_OC_GROUPS; ++i) {
    // The key is the address of the dictionary after references are followed, so a lookup has to
    // use a dictionary resolved the same way.
    if (const CPDF_Dictionary* group = AsDictionary(groups->GetElement(i))) states_[group] = on;
  }
}

// A usage application is applied only in its simple form: its event is the
// usage and its one category is the same usage, so that each listed group
// takes the state its /Usage gives for it (ViewState or PrintState).
void CPDF_DocumentOCChecker::ApplyUsage(const CPDF_Dictionary* application, Usage usage) {
  if (!application) return;
  const char* name = UsageName(usage);
  const CPDF_Array* category = application->GetArray("Category");
  if (!application->GetString("Event").Equal(name) || !category || category->GetCount() != 1 ||
      !category->GetString(0).Equal(name))
    return;
  const CPDF_Array* groups = application->GetArray("OCGs");
  CQZ_String8 state_key(name);
  state_key += "State";
  for (int i = 0; groups && i < groups->GetCount() && i < PDF_MAX_OC_GROUPS; ++i) {
    const CPDF_Dictionary* group = AsDictionary(groups->GetElement(i));
    const CPDF_Dictionary* group_usage = group ? group->GetDict("Usage") : nullptr;
    const CPDF_Dictionary* entry = group_usage ? group_usage->GetDict(name) : nullptr;
    // A group without a state for this usage keeps what /ON, /OFF or the base state gave it.
    if (!entry || !entry->KeyExist(state_key.AsView())) continue;
    states_[group] = !entry->GetString(state_key.AsView()).Equal("OFF");
  }
}

int32_t CPDF_DocumentOCChecker::CheckOCG(const CPDF_Dictionary* oc) {
  if (!enabled_ || !oc) return 1;
  return IsMembership(oc) ? MembershipShows(oc) : GroupIsOn(oc);
}

bool CPDF_DocumentOCChecker::ShowsObject(const CPDF_PageObject* object) {
  if (!enabled_ || !object) return true;
  // A hidden mark settles it; otherwise the /OC of the image or form is still checked, so both
  // have to allow the object.
  if (!object->content_mark.IsNull() && !CheckObjectVisible(object)) return false;
  const CPDF_Dictionary* oc = nullptr;
  if (object->GetType() == PDF_PAGEOBJ_IMAGE) {
    const CPDF_Image* image = static_cast<const CPDF_ImageObject*>(object)->image;
    oc = image ? image->GetOC() : nullptr;
  } else if (object->GetType() == PDF_PAGEOBJ_FORM) {
    const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
    oc = form && form->GetDict() ? form->GetDict()->GetDict("OC") : nullptr;
  }
  return !oc || CheckOCG(oc);
}

bool CPDF_DocumentOCChecker::GroupIsOn(const CPDF_Dictionary* group) const {
  const auto found = states_.find(group);
  return found == states_.end() ? base_on_ : found->second;
}

// /P over the groups of /OCGs (one group or an array; entries that are not
// dictionaries are skipped): AnyOn (the default), AllOn, AnyOff, AllOff. No
// group at all leaves the content visible.
bool CPDF_DocumentOCChecker::MembershipShows(const CPDF_Dictionary* membership) const {
  // /VE takes precedence over /OCGs and /P. The -1 of an expression that cannot be read differs
  // from 0, so such content shows.
  if (const CPDF_Array* expression = AsArrayValue(membership->GetElement("VE"))) {
    // One budget for the whole expression tree, passed down by pointer so that sibling branches
    // draw on the same count.
    int terms_left = PDF_MAX_OC_EXPRESSION_TERMS;
    return EvaluateExpression(expression, 0, &terms_left) != 0;
  }
  const CPDF_Object* listed = membership->GetElement("OCGs");
  int on = 0, off = 0;
  if (const CPDF_Dictionary* group = AsDictionary(listed)) {
    (GroupIsOn(group) ? on : off) = 1;
  } else if (const CPDF_Array* groups = AsArrayValue(listed)) {
    for (int i = 0; i < groups->GetCount() && i < PDF_MAX_OC_GROUPS; ++i) {
      if (const CPDF_Dictionary* group = AsDictionary(groups->GetElement(i)))
        ++(GroupIsOn(group) ? on : off);
    }
  }
  if (on + off == 0) return true;
  // With two groups on and one off, AllOn hides, AnyOff shows, AllOff hides and AnyOn shows. An
  // unknown policy is treated as AnyOn.
  const CQZ_String8 policy = membership->GetString("P");
  if (policy.Equal("AllOn")) return off == 0;
  if (policy.Equal("AnyOff")) return off > 0;
  if (policy.Equal("AllOff")) return on == 0;
  return on > 0;
}

// A visibility expression: a group, or an array of /And, /Or or /Not and
// its operands (groups or expressions). 1 shown, 0 hidden, -1 when it cannot
// be read (an unknown operator, a missing operand, nesting or terms past
// their limits).
int CPDF_DocumentOCChecker::EvaluateExpression(const CPDF_Object* expression, int depth,
                                               int* terms_left) const {
  // Groups and arrays each cost one term, counted before they are read.
  if (--*terms_left < 0) return -1;
  // Groups are tested before the depth limit, so one may still sit at the depth where a further
  // array is refused.
  if (const CPDF_Dictionary* group = AsDictionary(expression)) return GroupIsOn(group);
  const CPDF_Array* terms = AsArrayValue(expression);
  if (!terms || terms->GetCount() < 2 || depth >= PDF_MAX_OC_EXPRESSION_DEPTH) return -1;
  const CQZ_String8 op = terms->GetString(0);
  if (op.Equal("Not")) {
    const int operand = EvaluateExpression(terms->GetElement(1), depth + 1, terms_left);
    // The error has to be passed on as it is: !(-1) would be 0 and hide the content.
    return operand < 0 ? operand : !operand;
  }
  const bool is_and = op.Equal("And");
  if (!is_and && !op.Equal("Or")) return -1;
  // Starts at the value that leaves the operands in charge: 1 for And, 0 for Or.
  int result = is_and;
  for (int i = 1; i < terms->GetCount() && i < PDF_MAX_OC_GROUPS; ++i) {
    const int operand = EvaluateExpression(terms->GetElement(i), depth + 1, terms_left);
    // Operands are evaluated even once the result is settled, so an unreadable one makes the whole
    // expression unreadable: Or over a shown group and a bad term gives -1, not 1.
    if (operand < 0) return operand;
    result = is_and ? result && operand : result || operand;
  }
  return result;
}

CPDF_DocumentRenderOptions::CPDF_DocumentRenderOptions(const CPDF_Document* document,
                                                       CPDF_DocumentOCChecker::Usage usage,
                                                       const CPDF_RenderOptions* options)
    : checker_(document, usage) {
  if (options) options_ = *options;
  // options_ now points into this same object, so a copy of the options taken through Get must not
  // be used after it is gone.
  if (!options_.oc_checker) options_.oc_checker = &checker_;
}
