// Measuring the dialog-unit scale with a one-page property sheet.
#pragma once

class cStageWnd;

// Dialog resource of the measuring page.
constexpr int kSheetMeasureResId = 285;
// The reference client size of the measuring sheet, in pixels.
constexpr double kSheetReferenceWidth = 393.0;
constexpr double kSheetReferenceHeight = 235.0;

// The factor that brings a measured client extent to its reference; 1.0 for an empty one.
double SheetScaleFactor(double reference, int measured);

// Opens the measuring sheet over the stage editor window (which keeps it in its slot), reads
// its client size, closes it and sets both factors.
void MeasureSheetScale(cStageWnd* stage, double* rateX, double* rateY);
