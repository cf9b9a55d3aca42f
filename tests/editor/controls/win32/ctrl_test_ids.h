// Resource numbers of the control library tests.
#pragma once

// Numbers the test dialog 9000 and its controls 9001 to 9018 without a gap; numbers must stay
// distinct, since GetDlgItem finds a control by its number alone.
#define IDD_CTRL_TEST 9000

#define IDC_CT_INT 9001
#define IDC_CT_INT_SPIN 9002
#define IDC_CT_SHORT 9003
#define IDC_CT_CHAR 9004
#define IDC_CT_DOUBLE 9005
#define IDC_CT_DOUBLE_SPIN 9006
#define IDC_CT_TEXT 9007
#define IDC_CT_CHECK 9008
#define IDC_CT_CHECK3 9009
#define IDC_CT_COMBO 9010
#define IDC_CT_COMBO2 9011
#define IDC_CT_SLIDER 9012
#define IDC_CT_SLIDER_EDIT 9013
#define IDC_CT_PICTURE 9014
#define IDC_CT_PICTURE2 9015
#define IDC_CT_LABEL 9016
#define IDC_CT_BUTTON 9017
#define IDC_CT_UCHAR 9018
