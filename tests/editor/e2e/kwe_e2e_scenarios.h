// The end-to-end scenarios, one runner per module. A runner runs the
// scenario when it is one of its own and answers -1 when it is not;
// otherwise 0 when the scenario ran to its end (failed checks are counted
// by Check) and 1 when it stopped early. The arguments are those after the
// program on the driver's command line. A new module adds its runner here
// and to the list in kwe_e2e_main.cpp.
#pragma once

#include <vector>

#include "kwe_driver.h"

namespace e2e {

using ScenarioRunner = int (*)(Editor& kwe, const WString& scenario, const WString& program,
                               const std::vector<WString>& args);

// Open, password, Save As, New, closing, bookmarks, the view, zoom and
// pages, selection, rotation; the screenshot and the start-up timing.
int RunShellScenario(Editor& kwe, const WString& scenario, const WString& program,
                     const std::vector<WString>& args);
// Object operations, property layers, search, page layout, forms and text.
int RunObjEditScenario(Editor& kwe, const WString& scenario, const WString& program,
                       const std::vector<WString>& args);
// Path editing and clip paths.
int RunPathShadeScenario(Editor& kwe, const WString& scenario, const WString& program,
                         const std::vector<WString>& args);
// Shadings: the shading editor, its tool and the Shading rows.
int RunShadingScenario(Editor& kwe, const WString& scenario, const WString& program,
                       const std::vector<WString>& args);
// The image editor.
int RunImageScenario(Editor& kwe, const WString& scenario, const WString& program,
                     const std::vector<WString>& args);
// The image tool's Options bar, Layer panel and New Image dialog.
int RunImageOptionsScenario(Editor& kwe, const WString& scenario, const WString& program,
                            const std::vector<WString>& args);
// Printing.
int RunPrintScenario(Editor& kwe, const WString& scenario, const WString& program,
                     const std::vector<WString>& args);
// Document services: Export and Import Pages, Optimize, Bookmark Properties.
int RunServicesScenario(Editor& kwe, const WString& scenario, const WString& program,
                        const std::vector<WString>& args);

// The menu tour: every menu command sent once, then a save.
int RunCommandsScenario(Editor& kwe, const WString& scenario, const WString& program,
                        const std::vector<WString>& args);

}  // namespace e2e
