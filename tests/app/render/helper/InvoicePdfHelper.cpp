// Renders invoice 10001 of a small business into the PDF file named by argv[1]: the
// attachment that the mail tests send, made the way the program makes it.
#include <cstdio>

#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

#include "../SampleBusiness.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile profile;
    testsupport::OpenBusinessFolder(profile, folder.Path());
    testsupport::WriteCompany(profile, "ACME株式会社", "東京都千代田区丸の内1-1");
    LRecord invoice;
    profile.recordedInvoices->BindRecord(invoice, "10001");
    invoice.SetString("Customer", "山田商店");
    invoice.SetInt("ItemCount", 1);
    invoice.SetString("Item1Code", "A001");
    invoice.SetDouble("Item1Qty", 2);
    invoice.SetInt64("Item1UnitValue", 1500);
    invoice.SetString("Item1Description", "見積作成");
    invoice.SetInt64("Total", 3000);
    profile.recordedInvoices->WriteRecord(invoice);

    LPdfPageCanvas canvas(argv[1], 5, 0, 72);
    DocumentRef ref;
    ref.business = &profile;
    ref.id = "10001";
    InvoiceRenderPdf(&canvas, &ref);
    return canvas.Close() ? 0 : 1;
}
