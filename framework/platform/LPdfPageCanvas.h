#pragma once
// Canvas that writes a PDF file. The page size is in canvas units (units per inch
// given by the paper option or the caller); the PDF page itself is the paper in
// points, so a page drawn at 150 units per inch still prints at its paper size.
// Between BeginPage and EndPage the paint context draws on the page with the
// origin at the top-left corner and y growing downwards. Fonts are embedded.
// The title and creator of the file are fixed; the creation date can be fixed
// for reproducible output. One canvas per thread; several may write at once.
#include <string>

#include "framework/platform/LPageCanvas.h"

typedef struct _cairo_surface cairo_surface_t;

constexpr const char* kPdfTitle = "Solquen PDF File";
constexpr const char* kPdfCreator = "Solquen";

class LPdfPageCanvas : public LPageCanvas {
public:
    // Paper-size option 0..29 (24 and 25: A5 and A6); another value makes no file
    // (IsValid false).
    LPdfPageCanvas(const char* path, int paperSizeOption);
    // Paper kind of the paper table (kinds without a size give A4); orientation 1 is
    // landscape.
    LPdfPageCanvas(const char* path, int paperKind, int orientation, float unitsPerInch);
    // The same canvas writing the PDF into memory: Close leaves the whole file in
    // memoryOut (the caller's, which must outlive the canvas).
    LPdfPageCanvas(std::string& memoryOut, int paperKind, int orientation, float unitsPerInch);
    // Closes the file when the caller has not.
    ~LPdfPageCanvas() override;

    bool IsValid() const { return m_opened; }
    // Test seam: the tests fix the creation and modification date ("YYYY-MM-DDThh:mm:ss"
    // with an optional zone) instead of the time of writing, to compare whole files.
    void SetCreationDate(const char* isoDate);

    // Begins a page (saving the graphics state); false without a file.
    bool BeginPage();
    // Ends the open page (restoring the graphics state); false when none is open.
    bool EndPage();
    // Ends an open page and finishes the file; false when the file could not be
    // written completely.
    bool Close();

    float pageWidth = 0;   // canvas units
    float pageHeight = 0;
    float unitsPerInch = 0;
    double scale = 1.0;
    int openPages = 0;

private:
    void Open(const char* path, double widthMm, double heightMm);
    void SetPaper(int paperKind, int orientation, float unitsPerInch, double& widthMm, double& heightMm);
    std::string* m_memory = nullptr;

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    bool m_opened = false;
    bool m_closed = false;
    bool m_failed = false;
};
