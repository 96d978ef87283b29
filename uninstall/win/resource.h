// Resource ids of the uninstaller.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_UNINSTALL_DIALOG 102
#define IDS_ABOUTBOX 101
#define IDC_STATIC -1
