// Resource ids of the shading editor: its exit menu (the cursors are path
// editing's).
#pragma once

#define IDM_KWE_SHADING_EXIT 399
