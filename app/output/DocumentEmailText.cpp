/*
 * Composes subjects, bodies and attachment names for the mails that carry documents. Most
 * composers read the company's texts from the "Misc" folder through ReadCompany, build the subject
 * in a growing string and cut it to the caller's 260 bytes, then put the caller's own message
 * before a fixed sentence and the signature. Invoices and receipts also have an HTML form, where
 * record texts are escaped one by one and the finished message is handed to the document's HTML
 * renderer. The attachment names are left empty when special PDF names are off, and the caller
 * then picks its own.
 */
#include "app/output/DocumentEmailText.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentSend.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/InvoiceRenderHtml.h"
#include "app/render/ReceiptRenderHtml.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LTextEscape.h"
#include "framework/core/LPath.h"
#include "framework/core/LUtf.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Never ends inside a character.
void CopyCut(char* out260, const char* text) { LTextCopyUtf8(out260, text, 260); }

// signature is not stored anywhere; ReadCompany derives it from the other three.
struct CompanyTexts {
    LStringLongTemplate<char> name, address, contact, signature;
};

// Without a "Company" record the texts stay empty and so does the signature; the mail is still
// composed, with gaps where the name would stand.
void ReadCompany(LProfile& business, CompanyTexts& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord company;
    if (misc.OpenRecord(company, "Company")) {
        company.GetLongString("Name", "", out.name);
        company.GetLongString("Address", "", out.address);
        company.GetLongString("Contact", "", out.contact);
    }
    EmailAppendCompanySignature(out.name.GetText(), out.address, out.contact, out.signature);
}

// Starts the body afresh, so a string used before can be passed in. The blank line is added only
// after a message, otherwise the body would open with empty lines.
void OpenBody(const char* message, LStringLongTemplate<char>& body) {
    body.Empty();
    if (message && *message) {
        body.Append(message);
        body.Append("\r\n\r\n");
    }
}

// Takes six texts in this order: title, number, company, title, company, signature. The plain and
// the HTML mail share it, so it must hold no markup and no character that HTML would need escaped;
// any change to the placeholders has to be made in both calls.
constexpr const char* kAttachedSentence =
    "この電子メールには%s #%sが添付されています（「%s」発行）。  メッセージの内容または%sに関するご質問は%sまでお問い合わせください。%s";

// "Title" of the kind's settings record, fallback when unset or empty.
void KindTitle(LProfile& business, const char* record, const char* fallback, char* out260) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord settings;
    // Filled in first for the case that the record does not open. The test at the end covers the
    // other case, a title stored as empty text.
    snprintf(out260, 260, "%s", fallback);
    if (misc.OpenRecord(settings, record)) settings.GetString("Title", fallback, out260);
    if (!*out260) snprintf(out260, 260, "%s", fallback);
}

// The kinds that announce an attached document, as one table.
struct AttachedKind {
    const char* record;  // null: the fixed title alone
    const char* title;
    bool companyFirst;  // the invoice's subject "<company><title>（<id>）"
};
constexpr AttachedKind kInvoiceKind{"Invoice", "請求書", true};
constexpr AttachedKind kReceiptKind{"Receipt", "領収書", false};

// Builds the plain text mail for a kind: title from the settings or fixed, then subject, then
// body. Each kind differs only in its AttachedKind entry, so a new kind needs an entry and no code
// here.
void ComposeAttached(LProfile& business, const AttachedKind& kind, const char* id, const char* extraText,
                     char* subject260, LStringLongTemplate<char>& body) {
    CompanyTexts company;
    ReadCompany(business, company);
    char title[260];
    if (kind.record) KindTitle(business, kind.record, kind.title, title);
    else snprintf(title, sizeof title, "%s", kind.title);
    const char* name = company.name.GetText();
    LStringLongTemplate<char> subject;
    // For company "A社" and number 12 the invoice gives "A社請求書（12）", while an order gives "注文書
    // #12-送信人：A社".
    if (kind.companyFirst) subject.AppendFormat("%s%s（%s）", name, title, id);
    else subject.AppendFormat("%s #%s-送信人：%s", title, id, name);
    // Composed at full length and cut only here, so a long company name shortens the subject
    // instead of overrunning the buffer. In three-byte characters at most 86 fit beside the end
    // mark.
    CopyCut(subject260, subject.GetText());
    OpenBody(extraText, body);
    body.AppendFormat(kAttachedSentence, title, id, name, title, name, company.signature.GetText());
}

// The HTML counterpart of EmailAppendCompanySignature, with the same order and the same larger gap
// before the contact. Each text is escaped on its own, so the "<br>" tags around it stay markup.
void HtmlSignature(const CompanyTexts& company, LStringLongTemplate<char>& out) {
    out.Empty();
    // Nothing to sign with leaves out empty, so the mail does not end in a row of blank lines.
    if (company.name.IsEmpty() && company.address.IsEmpty() && company.contact.IsEmpty()) return;
    out.Append("\r\n<br><br><br><br>");
    if (!company.name.IsEmpty()) {
        out.Append("\r\n<br>\r\n");
        LHtmlAppendEscapedText(out, company.name.GetText(), true);
    }
    if (!company.address.IsEmpty()) {
        out.Append("\r\n<br>\r\n");
        LHtmlAppendEscapedText(out, company.address.GetText(), true);
    }
    if (!company.contact.IsEmpty()) {
        out.Append("\r\n<br><br>\r\n");
        LHtmlAppendEscapedText(out, company.contact.GetText(), true);
    }
}

// The notes block that leads an HTML document: the parts joined by "<br><br>", each
// escaped with its line breaks as "<br>", then "<br><br>"; empty when all parts are.
// The invoice's placeholders are filled in before escaping, so a customer name that
// holds markup arrives as text.
void LeadingNotes(LProfile& business, const LRecord* document, LStringLongTemplate<char>* parts, int count,
                  LStringLongTemplate<char>& out) {
    out.Empty();
    bool any = false;
    // Looked at before anything is written: with all parts empty, not even the closing breaks may
    // appear.
    for (int i = 0; i < count; i++) any = any || !parts[i].IsEmpty();
    if (!any) return;
    for (int i = 0; i < count; i++) {
        // Changes the part in place, so parts belongs to the caller as scratch space. A null
        // document, as for receipts, leaves the texts as they were stored.
        if (document) ApplyInvoiceCommentPlaceholders(&business, *document, parts[i]);
        LHtmlAppendEscapedText(out, parts[i].GetText(), true);
        if (i + 1 < count && !parts[i].IsEmpty()) out.Append("<br><br>");
    }
    out.Append("<br><br>");
}

// Puts the message together as leading notes, then extraHtml, then the attached sentence with the
// signature. leading and extraHtml must already be HTML, as neither is escaped here.
void ComposeHtml(LProfile& business, const AttachedKind& kind, const char* id, const LStringLongTemplate<char>& leading,
                 const char* extraHtml, char* subject260, LStringLongTemplate<char>& message) {
    CompanyTexts company;
    ReadCompany(business, company);
    char title[260];
    // Unlike ComposeAttached this has no branch for a null record, so only kinds with a settings
    // record may be passed.
    KindTitle(business, kind.record, kind.title, title);
    const char* name = company.name.GetText();
    LStringLongTemplate<char> subject, signature;
    if (kind.companyFirst) subject.AppendFormat("%s%s（%s）", name, title, id);
    else subject.AppendFormat("%s #%s-送信人：%s", title, id, name);
    // The subject is a mail header and not HTML, so it takes the unescaped texts; the escaped
    // copies below are for the message alone.
    CopyCut(subject260, subject.GetText());
    HtmlSignature(company, signature);
    // The sentence names record texts: they go in escaped.
    LStringLongTemplate<char> t, i, n;
    LHtmlAppendEscapedText(t, title);
    LHtmlAppendEscapedText(i, id);
    LHtmlAppendEscapedText(n, name);
    message.SetText(leading.GetText());
    if (extraHtml && *extraHtml) message.AppendFormat("%s\r\n<br><br>\r\n", extraHtml);
    // The signature goes in as it is because HtmlSignature has already escaped its texts; escaping
    // again would show its "<br>" tags to the reader.
    message.AppendFormat(kAttachedSentence, t.GetText(), i.GetText(), n.GetText(), t.GetText(), n.GetText(),
                         signature.GetText());
}

}  // namespace

// This and the six composers after it only choose the kind; the work is done in ComposeAttached,
// so a change there reaches all of them.
void ComposeInvoiceEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                         LStringLongTemplate<char>* body) {
    ComposeAttached(*business, kInvoiceKind, id, extraText, subject260, *body);
}
void ComposeOrderEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                       LStringLongTemplate<char>* body) {
    ComposeAttached(*business, {"Order", "注文書", false}, id, extraText, subject260, *body);
}
void ComposeQuoteEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                       LStringLongTemplate<char>* body) {
    ComposeAttached(*business, {"Quote", "見積書", false}, id, extraText, subject260, *body);
}
void ComposeCreditNoteEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                            LStringLongTemplate<char>* body) {
    ComposeAttached(*business, {"CreditNote", "貸方票", false}, id, extraText, subject260, *body);
}
void ComposePackingSlipEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                             LStringLongTemplate<char>* body) {
    ComposeAttached(*business, {"PackingSlip", "梱包明細書", false}, id, extraText, subject260, *body);
}
void ComposeReceiptEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                         LStringLongTemplate<char>* body) {
    ComposeAttached(*business, kReceiptKind, id, extraText, subject260, *body);
}
void ComposeShippingLabelEmail(LProfile* business, const char* id, const char* extraText, char* subject260,
                               LStringLongTemplate<char>* body) {
    // The null record means that no settings title is looked up: the label is always called
    // "出荷ラベル".
    ComposeAttached(*business, {nullptr, "出荷ラベル", false}, id, extraText, subject260, *body);
}

void ComposeInvoiceEmailHtml(LProfile* business, const char* invoiceId, const char* extraHtml, char* subject260,
                             LStringLongTemplate<char>* html, LStringLongTemplate<char>* plain) {
    LInvoiceRecord invoice;
    // An invoice that is not found does not stop the mail: the notes stay empty and no
    // placeholders are filled, but the message is still composed and handed on.
    bool found = invoiceId && *invoiceId && ProfileFindInvoice(*business, invoice, invoiceId);
    LStringLongTemplate<char> parts[3], leading, message;
    if (found) {
        invoice.record.GetLongString("Notes", "", parts[0]);
        invoice.record.GetLongString("CommonNotes", "", parts[1]);
        invoice.record.GetLongString("CommonFootNotes", "", parts[2]);
    }
    // Placeholders need the invoice's own record, so it is passed only when it was really found.
    LeadingNotes(*business, found ? &invoice.record : nullptr, parts, 3, leading);
    ComposeHtml(*business, kInvoiceKind, invoiceId, leading, extraHtml, subject260, message);
    InvoiceRenderHtml(*business, invoiceId, message.GetText(), *html, *plain, false);
}

// Follows the invoice's path, but the notes come from the "Receipt" settings and not from the
// payment, so every receipt of the business carries the same ones.
void ComposeReceiptEmailHtml(LProfile* business, const char* paymentId, const char* extraHtml, char* subject260,
                             LStringLongTemplate<char>* html, LStringLongTemplate<char>* plain) {
    LStringLongTemplate<char> parts[2], leading, message;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings;
    if (misc.OpenRecord(settings, "Receipt")) {
        settings.GetLongString("NotesText", "", parts[0]);
        settings.GetLongString("FooterText", "", parts[1]);
    }
    LeadingNotes(*business, nullptr, parts, 2, leading);
    ComposeHtml(*business, kReceiptKind, paymentId, leading, extraHtml, subject260, message);
    ReceiptRenderHtml(*business, paymentId, message.GetText(), *html, *plain, false);
}

// Turns typed text into HTML that keeps its line breaks and runs of spaces. For example "a <b>", a
// line break and "c" become "a&nbsp;&lt;b&gt;<br>c".
void EmailTextToHtml(const char* typed, LStringLongTemplate<char>& html) {
    html.Empty();
    LStringLongTemplate<char> escaped;
    // Escaping comes first. Done after the loop, it would turn the "<br>" and "&nbsp;" added there
    // into visible text.
    LHtmlAppendEscapedText(escaped, typed);
    for (const char* p = escaped.GetText(); *p; p++) {
        if (*p == '\r' || *p == '\n') {
            // Skips the second half of a CR LF pair, so that it gives one "<br>"; a lone CR or a
            // lone LF gives one as well.
            if (*p == '\r' && p[1] == '\n') p++;
            html.Append("<br>");
        } else if (*p == ' ') {
            html.Append("&nbsp;");
        } else {
            html.AppendChar(*p);
        }
    }
}

// Sets out to the signature and discards what it held, despite the name; callers append the result
// to their body themselves.
void EmailAppendCompanySignature(const char* name, const LStringLongTemplate<char>& address,
                                 const LStringLongTemplate<char>& contact, LStringLongTemplate<char>& out) {
    out.Empty();
    const char* a = address.GetText();
    const char* c = contact.GetText();
    // With all three texts empty the signature is empty, without the leading line breaks.
    if (!*name && !*a && !*c) return;
    out.Append("\r\n\r\n\r\n\r\n");
    if (*name) {
        out.Append("\r\n");
        out.Append(name);
    }
    if (*a) {
        out.Append("\r\n");
        out.Append(a);
    }
    // The contact gets one more line break than the name and address, which sets it apart as a
    // block of its own.
    if (*c) {
        out.Append("\r\n\r\n");
        out.Append(c);
    }
}

// The general form for kinds without an AttachedKind entry: kindText is used as the caller gives
// it and no settings title is read. The subject is company, kind and number with spaces between,
// such as "A社 請求書 12".
void ComposeDocumentEmail(LProfile* business, const char* kindText, const char* number, const char* extraText,
                          char* subject260, LStringLongTemplate<char>* body) {
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    LStringLongTemplate<char> name, address, contact, signature, subject;
    company.GetLongString("Name", "", name);
    company.GetLongString("Address", "", address);
    company.GetLongString("Contact", "", contact);
    EmailAppendCompanySignature(name.GetText(), address, contact, signature);
    subject.AppendFormat("%s %s %s", name.GetText(), kindText, number);
    CopyCut(subject260, subject.GetText());
    body->Empty();
    if (extraText && *extraText) {
        body->Append(extraText);
        body->Append("\r\n\r\n");
    }
    body->AppendFormat("%sの%sの%sをこのメールに添付しました。\r\n\r\nこのメッセージの内容に関するお問い合わせは、 %sまでご連絡ください。%s",
                       name.GetText(), kindText, number, name.GetText(), signature.GetText());
}

// The statement has no number, so subject and body name the issuing company and the customer
// instead. An empty message, as the statement mail passes, makes the body start directly with the
// fixed text.
void ComposeStatementEmail(LProfile& business, const char* customerName, const char* message, char* subject260,
                           LStringLongTemplate<char>& body) {
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> subject;
    subject.AppendFormat("明細書送付のご案内（発行元：%s、発行先：%s）：", company.name.GetText(), customerName);
    CopyCut(subject260, subject.GetText());
    OpenBody(message, body);
    body.AppendFormat("発行元：%s、発行先：%s\r\n\r\nこのメッセージの内容に関するお問い合わせは、 %sまでご連絡ください。%s",
                      company.name.GetText(), customerName, company.name.GetText(), company.signature.GetText());
}

void StatementAttachmentName(LProfile& business, char* out260) {
    // Emptied before the setting is asked, so callers can test the first byte to see whether a
    // name was made.
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> wanted;
    wanted.AppendFormat("%s-明細書", company.name.GetText());
    LStringShortTemplate<char> name;
    // The company name is free text and may hold characters a file name cannot, so the whole name
    // is converted after it is put together, and only then cut to size.
    LFileNameFromText(wanted.GetText(), name);
    CopyCut(out260, name.GetText());
}

// Differs from StatementAttachmentName in ending with the customer, so the files of several
// customers can be told apart.
void CustomerStatementFileName(LProfile& business, const char* customer, char* out260) {
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> wanted;
    wanted.AppendFormat("%s-明細-%s", company.name.GetText(), customer);
    LStringShortTemplate<char> name;
    LFileNameFromText(wanted.GetText(), name);
    CopyCut(out260, name.GetText());
}

// Gives "納品書" in three cases: no settings record, no title in it, or an empty one.
void DeliveryStatementTitle(LProfile& business, char* out260) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord settings;
    snprintf(out260, 260, "納品書");
    if (misc.OpenRecord(settings, "DeliveryStatement")) settings.GetString("Title", "納品書", out260);
    if (!*out260) snprintf(out260, 260, "納品書");
}

void ComposeDeliveryStatementEmail(LProfile& business, const char* invoiceNumber, const char* message,
                                   char* subject260, LStringLongTemplate<char>& body) {
    char title[260];
    DeliveryStatementTitle(business, title);
    // The title is already resolved, hence the null record. The temporary kind points at the local
    // title buffer, which lasts for the whole call.
    ComposeAttached(business, {nullptr, title, false}, invoiceNumber, message, subject260, body);
}

void DeliveryStatementAttachmentName(LProfile& business, const char* invoiceNumber, char* out260) {
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> wanted;
    // Uses the fixed word and not DeliveryStatementTitle, so a title changed in the settings
    // alters the mail's text but not the name of its attachment.
    wanted.AppendFormat("%s-納品書-%s", company.name.GetText(), invoiceNumber);
    LStringShortTemplate<char> name;
    LFileNameFromText(wanted.GetText(), name);
    CopyCut(out260, name.GetText());
}

// Takes no customer: the texts name only the kind of label and the company, and the customer
// appears just in the attachment's name.
void ComposeCustomerShippingLabelEmail(LProfile& business, const char* message, char* subject260,
                                       LStringLongTemplate<char>& body) {
    CompanyTexts company;
    ReadCompany(business, company);
    const char* name = company.name.GetText();
    LStringLongTemplate<char> subject;
    subject.AppendFormat("%sから%s", "取引先出荷ラベル", name);
    CopyCut(subject260, subject.GetText());
    OpenBody(message, body);
    body.AppendFormat("このメッセージには%sから%sが含まれます。  メッセージの内容または%sに関するご質問は%sまでお問い合わせください。%s",
                      "取引先出荷ラベル", name, "出荷ラベル", name, company.signature.GetText());
}

// Follows the same steps as the other attachment names: empty when special names are off,
// otherwise company, "ShipLabel" and customer joined by hyphens, converted to a file name and cut
// to 260 bytes.
void CustomerShippingLabelAttachmentName(LProfile& business, const char* customer, char* out260) {
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> wanted;
    wanted.AppendFormat("%s-ShipLabel-%s", company.name.GetText(), customer);
    LStringShortTemplate<char> name;
    LFileNameFromText(wanted.GetText(), name);
    CopyCut(out260, name.GetText());
}
