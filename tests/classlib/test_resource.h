// Resource ids of the class-library tests' string table.
#pragma once

#define IDS_HEBREW_GREETING 5001
#define IDS_FORMAT_ONE 5002
#define IDS_FORMAT_NUMBER 5003
