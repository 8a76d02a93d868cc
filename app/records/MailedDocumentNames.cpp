/*
 * Builds the attachment name from the business's company name, a Japanese word for the document
 * kind and the number, then passes it through the file name cleaner.
 */
#include "app/records/MailedDocumentNames.h"

#include "app/records/DocumentLookups.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LUtf.h"

namespace {

const char* KindName(LMailedKind kind) {
    switch (kind) {
    case LMailedKind::Invoice: return "請求書";
    case LMailedKind::Order: return "注文書";
    case LMailedKind::Quote: return "見積書";
    case LMailedKind::CreditNote: return "貸方票";
    }
    // Reached only by a value outside the enum, which is named as an invoice.
    return "請求書";
}

}  // namespace

void MailedDocumentAttachmentName(const char* dataFolder, LMailedKind kind, const char* number, char* out260) {
    // Stays empty when the text yields no file name, so callers must expect an empty result.
    out260[0] = 0;
    char company[260];
    BusinessGetCompanyName(dataFolder, company);
    LStringLongTemplate<char> wanted;
    wanted.AppendFormat("%s-%s-%s", company, KindName(kind), number ? number : "");
    LStringShortTemplate<char> name;
    if (LFileNameFromText(wanted.GetText(), name)) LTextCopyUtf8(out260, name.GetText(), 260);
}
