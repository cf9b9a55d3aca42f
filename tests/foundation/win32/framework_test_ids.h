// Resource numbers of the window framework tests.
#pragma once

#define IDD_TEST_MAIN 100
#define IDD_TEST_SECOND 101
#define IDD_TEST_PAGE1 110
#define IDD_TEST_PAGE2 111
#define IDA_TEST 300
#define IDM_TEST_ACCEL 4001

#define IDC_TEST_MULTI 201
#define IDC_TEST_EDIT 202
#define IDC_TEST_LIST 203
#define IDC_TEST_COMBO 204
#define IDC_TEST_PICTURE 206
// The test fixtures pass this number and the next to SetDlgScrollIds before they create a dialog
// with scroll bars.
#define IDC_TEST_HBAR 1008
#define IDC_TEST_VBAR 1009
