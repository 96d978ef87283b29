// How often the pages of a document name one form XObject stream in their
// resources: a form named by more than one page (or twice by one) changes
// everywhere it is used when it is edited.
#pragma once

#include <cstdint>

class CPDF_Document;
class CPDF_Stream;

// Pages' resources looked at, at most: a document's page list beyond this
// is not walked for a question to the user.
constexpr int32_t KWE_FORM_USES_MAX_PAGES = 100000;

// The XObject entries of every page's (possibly inherited) resources that
// name the stream, directly or by reference.
int32_t KWE_CountFormUses(CPDF_Document* document, const CPDF_Stream* stream);
