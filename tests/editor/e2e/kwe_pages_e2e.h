// The end-to-end scenarios of the document services: Export Pages, Import
// Pages, Optimize and Bookmark Properties.
#pragma once

#include "kwe_driver.h"

namespace e2e {

// Runs the scenario when it is one of these; -1 when it is not. Otherwise
// 0 when it held, 1 when it did not (what failed is printed).
int RunServicesScenario(Editor& kwe, const WString& scenario, const WString& program,
                        const std::vector<WString>& args);

}  // namespace e2e
