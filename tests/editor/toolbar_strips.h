// The toolbars' image strips the editor's windows load from e_bmp.
#pragma once

// Writes each strip (16 x 15 pixels an image) into e_bmp of the current folder, unless it
// exists already.
void WriteToolbarStrips();
