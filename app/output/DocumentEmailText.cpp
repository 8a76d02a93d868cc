#include "app/output/DocumentEmailText.h"

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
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
