// Ids shared by the test scripts.
#pragma once
#define IDS_HELLO 101
#define IDS_ESCAPES 102
#define IDS_UNICODE 103
#define IDD_OPTIONS 200
#define IDC_CHECK 1001
// The parentheses are part of the value's text; the id is 1002.
#define IDC_NAME (1002)
#define IDC_TREE 1003
#define IDM_MAIN 4012
#define IDA_MAIN 4017
#define ID_FILE_OPEN 32873
#define ID_FILE_SAVE 32874
#define ID_EDIT_COPY 32917
#define IDR_CREATE_SCRIPT 124
#define IDB_DRILL 179
// Defined through another name, so it stands for 1001.
#define IDC_SAME IDC_CHECK
