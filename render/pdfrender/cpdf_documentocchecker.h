// The optional-content checker of a document's default configuration (the
// catalog's /OCProperties /D): which optional-content groups are on, and
// whether content tagged with a group or a membership dictionary shows.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "render/pdfrender/cpdf_renderoptions.h"

class CPDF_Array;
class CPDF_Document;
class CPDF_Object;

// Nesting of /VE visibility expressions followed; a deeper one (a cycle or a
// trap) cannot be read and leaves its content visible, as real expressions
// nest a few levels.
constexpr int PDF_MAX_OC_EXPRESSION_DEPTH = 32;
// Terms of one visibility expression evaluated: expressions that share
// their parts by reference would otherwise take exponential time.
constexpr int PDF_MAX_OC_EXPRESSION_TERMS = 4096;
// Groups in /ON, /OFF and usage lists read; a longer list is cut there.
constexpr int PDF_MAX_OC_GROUPS = 65536;

class CPDF_DocumentOCChecker : public IPDF_OCChecker {
 public:
  enum class Usage { kView, kPrint };
  // The states of the document's default configuration for the usage: the
  // base state, then /ON and /OFF, then the usage applications of /AS whose
  // event is the usage (/View or /Print) and whose category is only the
  // same usage, which set each listed group from its /Usage state. A
  // document without /OCProperties shows everything.
  CPDF_DocumentOCChecker(const CPDF_Document* document, Usage usage = Usage::kView);

  // An optional-content group shows as its state (a group the configuration
  // does not list takes the base state); a membership dictionary by its /VE
  // expression when it has one, else by its /P policy over its /OCGs; one
  // that cannot be read shows.
  int32_t CheckOCG(const CPDF_Dictionary* oc) override;
  // Whether the renderer draws the object: its marks and, for an image or a
  // form, its XObject's /OC let it show.
  bool ShowsObject(const CPDF_PageObject* object);

 private:
  bool GroupIsOn(const CPDF_Dictionary* group) const;
  bool MembershipShows(const CPDF_Dictionary* membership) const;
  int EvaluateExpression(const CPDF_Object* expression, int depth, int* terms_left) const;
  void SetGroups(const CPDF_Array* groups, bool on);
  void ApplyUsage(const CPDF_Dictionary* application, Usage usage);

  bool enabled_ = false;
  bool base_on_ = true;
  std::unordered_map<const CPDF_Dictionary*, bool> states_;
};

// Render options (the given ones, or the defaults) with the document's
// checker for the usage, for callers that draw a document as its default
// configuration shows it. A checker already in the given options stays.
class CPDF_DocumentRenderOptions {
 public:
  CPDF_DocumentRenderOptions(const CPDF_Document* document, CPDF_DocumentOCChecker::Usage usage,
                             const CPDF_RenderOptions* options = nullptr);
  CPDF_DocumentRenderOptions(const CPDF_DocumentRenderOptions&) = delete;
  CPDF_DocumentRenderOptions& operator=(const CPDF_DocumentRenderOptions&) = delete;
  const CPDF_RenderOptions* Get() const { return &options_; }
  CPDF_RenderOptions* Get() { return &options_; }

 private:
  CPDF_DocumentOCChecker checker_;
  CPDF_RenderOptions options_;
};
