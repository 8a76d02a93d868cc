// Renders one invoice of a data folder to a PDF file and exits: the whole life of a
// process that prints one document, for the process comparison.
//   invoice_pdf_once <data folder> <invoice id> <out.pdf>
#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "framework/platform/LPdfPageCanvas.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    LProfile profile;
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", argv[1]);
    profile.OpenTables();
    LPdfPageCanvas canvas(argv[3], 5, 0, 72);
    DocumentRef ref;
    ref.business = &profile;
    ref.id = argv[2];
    InvoiceRenderPdf(&canvas, &ref);
    return canvas.Close() ? 0 : 1;
}
