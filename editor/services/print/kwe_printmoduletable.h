// The print module's embedded resource table (generated at build time from
// print_module.rc).
#pragma once

#include "editor/services/modres/ckwe_moduleresourcetable.h"

const CKWE_ModuleResourceTable& KWE_GetPrintModuleTable();
