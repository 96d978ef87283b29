// The test command ids as plain numbers, for the resource compiler.
#pragma once

#define CMD_VIEW 40001
#define CMD_FRAME 40002
#define CMD_NONE 40007
#define CMD_DOCUMENT 40020
