#pragma once
// Canvas of a print job: one unit per point, origin at the top-left corner of the
// imageable area. It has a drawing target only between BeginPage and EndPage.
// Printing runs on the main thread.
#include "framework/platform/LPageCanvas.h"

struct LPageSetup;
class LPageSource;
class LPrintBackend;
class LWindow;

class LPrinterPageCanvas : public LPageCanvas {
public:
    explicit LPrinterPageCanvas(LPrintBackend* backend = nullptr);
    ~LPrinterPageCanvas() override;

    // A page that cannot begin is skipped: the canvas then has no target.
    virtual void BeginPage();
    virtual bool EndPage();

    LPrintBackend* GetBackend() const { return m_backend; }

    int openPages = 0;
    int pagesBegun = 0;
    int imageableX = 0;  // points from the paper's corner
    int imageableY = 0;
    int paperHeight = 0;  // points
    double unitsPerInch = 72.0;
    double scale = 1.0;

private:
    LPrintBackend* m_backend;
};

// Runs the print dialog, lets the page source adjust the setup, and prints its
// pages; false when cancelled, refused, or the job could not be printed.
bool RunPrintJob(LPrinterPageCanvas* canvas, LWindow* parent, LPageSource* source, LPageSetup* setup);
// Prints on the default backend with the canvas font Helvetica, 11 pixels.
bool LPrintDocument(LWindow* parent, LPageSetup* setup, LPageSource* source, LPrintBackend* backend = nullptr);
// The same with A4 portrait, one copy, all pages.
// Interface: printing without a dialog on the default page setup.
bool LPrintDocumentDefault(LPageSource* source, LPrintBackend* backend = nullptr);
