// The bitmap conversion tool's work: re-colouring 256-colour bitmap files to the project's
// palette. No Windows header: the Windows dialog (editor/tools/win32) drives it, and it is
// tested natively.
#pragma once

#include <string>

#include "foundation/bmp_file.h"

// The tool's options (one set for the editor run, shown again by every opening).
struct BmpConvertOptions {
  int useTransparent = 0;   // "透過色を使用している"
  int transparent = 0;      // transparent colour number of the input, 0..255
  int replaceLine = 0;      // "線色を置換する"
  int lineIn = 0;           // line colour number of the input, 0..255
  int lineOut = 0;          // the number it becomes, 0..255
  int sameAsInput = 0;      // "入力と同じ（※上書きする）"
  std::string folder;       // output folder
};

enum class BmpConvertResult {
  kOk,
  kCannotLoad,    // the input cannot be read or its headers are refused (damaged, compressed,
                  // pixels missing)
  kNot256,        // a readable bitmap that is not 8 bits per pixel with at most 256 colours
  kCannotWrite,   // the output cannot be written; an existing output file is left whole
};

// The colour number a pixel gets whose nearest palette entry is `nearest`: the system's
// reserved entries fold onto usable ones (0 to 52, 1..15 and 208..254 to 16, 255 to 31);
// 16..207 stay.
int FoldNearestIndex(int nearest);

// Index of the entry of `palette` (256 entries) nearest to `colour` by squared distance over
// red, green and blue; the lowest index wins a tie.
int NearestPaletteIndex(const BmpColour* palette, const BmpColour& colour);

// The output colour table: `conversion` with entries 10..15 and 208..239 taken from
// `current` (the editor's palette).
void BuildOutputPalette(const BmpColour* conversion, const BmpColour* current,
                        BmpColour* out);

// The new colour number of input pixel `p` under `options`, given the input's colour table
// (256 entries; those past the file's table are black) and the conversion palette.
int ConvertPixel(int p, const BmpColour* inputTable, const BmpColour* conversion,
                 const BmpConvertOptions& options);

// The output path of `input`: the input itself when the output is the same, otherwise the
// output folder with the input's file name. False (nothing to write to) when the folder is
// empty and the output is not the input.
bool BmpConvertOutputPath(const BmpConvertOptions& options, const std::string& input,
                          std::string* output);

// True for a dropped file the tool takes: its extension is exactly "bmp".
bool IsDroppedBitmapName(const char* path);

// Converts `input` into `output` (which may be the same file). The input is read whole and
// checked before anything is written; the output is written beside its target and moves
// into place only when complete, so a refused or failed conversion leaves both files as
// they were.
BmpConvertResult ConvertBitmapFile(const char* output, const char* input,
                                   const BmpColour* conversion, const BmpColour* current,
                                   const BmpConvertOptions& options);
