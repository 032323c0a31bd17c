// Ids of the dialog that holds one control of each class, shared by its script and its test.
#pragma once

#define IDD_CONTROLS 300
#define IDC_NAME 1001
#define IDC_ROUNDED 1002
#define IDC_METRIC 1003
#define IDC_IMPERIAL 1004
#define IDC_UNITS_GROUP 1005
#define IDC_APPLY 1006
#define IDC_HINT 1007
#define IDC_MATERIAL 1008
#define IDC_MACHINES 1009
#define IDC_QUANTITY 1010
#define IDC_QUANTITY_SPIN 1011
#define IDC_PROGRESS 1012
#define IDC_SCROLL 1013
#define IDC_TREE 1014
#define IDC_TABS 1015
#define IDC_DUE 1016
