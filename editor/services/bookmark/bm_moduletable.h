// The bookmark module's embedded resource table (generated at build time
// from bookmark_module.rc).
#pragma once

#include "editor/services/modres/ckwe_moduleresourcetable.h"

const CKWE_ModuleResourceTable& BM_GetModuleTable();
