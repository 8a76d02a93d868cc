#pragma once
// Where printed pages go. The print dialog and the printer (CUPS, GTK printing)
// are behind this seam; LPdfFilePrintBackend writes the pages to a PDF file, for
// machines without a printer and for tests. Printing runs on the main thread.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class LWindow;

// What the user chose in the print dialog. Sizes in millimetres.
struct LPrintChoice {
    double paperWidthMm = 0;
    double paperHeightMm = 0;
    double imageableXMm = 0;
    double imageableYMm = 0;
    double imageableWidthMm = 0;
    double imageableHeightMm = 0;
    bool landscape = false;
    int paperKind = 5;
    int copies = 1;
    int firstPage = 1;
    int lastPage = 65535;
};

class LPrintBackend {
public:
    virtual ~LPrintBackend() = default;
    // Shows the print dialog, starting from `choice` (paper, orientation, pages);
    // false when the user cancels.
    virtual bool RunPrintDialog(LWindow* parent, LPrintChoice* choice) = 0;
    virtual bool BeginDocument(const LPrintChoice& choice) = 0;
    // The drawing context of a new page in points, origin at the paper's top-left
    // corner; null when the page cannot begin.
    virtual cairo_t* BeginPage() = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDocument() = 0;
};

// The process's printer: the CUPS default destination.
LPrintBackend* LPrintBackendGetDefault();

// Writes every printed page to a PDF file, the whole paper imageable.
class LPdfFilePrintBackend : public LPrintBackend {
public:
    explicit LPdfFilePrintBackend(const char* path);
    ~LPdfFilePrintBackend() override;

    bool RunPrintDialog(LWindow* parent, LPrintChoice* choice) override;
    bool BeginDocument(const LPrintChoice& choice) override;
    cairo_t* BeginPage() override;
    bool EndPage() override;
    bool EndDocument() override;

    int PagesWritten() const { return m_pages; }

private:
    char* m_path;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    bool m_pageOpen = false;
    int m_pages = 0;
};
