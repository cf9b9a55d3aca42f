// Whether a dialog control shows its label whole, measured with the dialog's own font.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

// A check box or radio button `control`: its text fits beside the box's glyph (on one line
// unless the button is multi-line) with half a character to spare. A static text: its text
// fits the control's rectangle as it wraps. Either way the control overlaps none of its
// siblings other than group boxes.
::testing::AssertionResult ShowsLabelWhole(HWND control);
