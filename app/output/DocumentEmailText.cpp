#include "app/output/DocumentEmailText.h"

#include <cstdio>
#include <cstring>

#include "app/output/DocumentSend.h"
#include "app/records/LProfile.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

void CopyCut(char* out260, const char* text) {
    snprintf(out260, 260, "%s", text);
    size_t n = strlen(out260);
    if (n == 259) {
        // Never end inside a character.
        while (n > 0 && (static_cast<unsigned char>(out260[n - 1]) & 0xC0) == 0x80) n--;
        if (n > 0 && (static_cast<unsigned char>(out260[n - 1]) & 0x80)) n--;
        out260[n] = 0;
    }
}

struct CompanyTexts {
    LStringLongTemplate<char> name, address, contact, signature;
};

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

void OpenBody(const char* message, LStringLongTemplate<char>& body) {
    body.Empty();
    if (message && *message) {
        body.Append(message);
        body.Append("\r\n\r\n");
    }
}

}  // namespace

void EmailAppendCompanySignature(const char* name, const LStringLongTemplate<char>& address,
                                 const LStringLongTemplate<char>& contact, LStringLongTemplate<char>& out) {
    out.Empty();
    const char* a = address.GetText();
    const char* c = contact.GetText();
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
    if (*c) {
        out.Append("\r\n\r\n");
        out.Append(c);
    }
}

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
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> wanted;
    wanted.AppendFormat("%s-明細書", company.name.GetText());
    LStringShortTemplate<char> name;
    LFileNameFromText(wanted.GetText(), name);
    CopyCut(out260, name.GetText());
}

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
    CompanyTexts company;
    ReadCompany(business, company);
    char title[260];
    DeliveryStatementTitle(business, title);
    const char* name = company.name.GetText();
    LStringLongTemplate<char> subject;
    subject.AppendFormat("%s #%s-送信人：%s", title, invoiceNumber, name);
    CopyCut(subject260, subject.GetText());
    OpenBody(message, body);
    body.AppendFormat("この電子メールには%s #%sが添付されています（「%s」発行）。  メッセージの内容または%sに関するご質問は%sまでお問い合わせください。%s",
                      title, invoiceNumber, name, title, name, company.signature.GetText());
}

void DeliveryStatementAttachmentName(LProfile& business, const char* invoiceNumber, char* out260) {
    out260[0] = 0;
    if (!UseSpecialPdfFileNames()) return;
    CompanyTexts company;
    ReadCompany(business, company);
    LStringLongTemplate<char> wanted;
    wanted.AppendFormat("%s-納品書-%s", company.name.GetText(), invoiceNumber);
    LStringShortTemplate<char> name;
    LFileNameFromText(wanted.GetText(), name);
    CopyCut(out260, name.GetText());
}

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
