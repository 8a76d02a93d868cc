#pragma once
// What the invoice prints as its title, field labels and column headings
// ("Misc"/"Invoice"), and the five groups of text attributes of the business's style
// ("Misc"/"InvoiceStyle", and the shared "カスタム" while the style is it). Main thread.
#include "app/render/TemplateRecord.h"

class LProfile;

inline constexpr int kInvoiceTitleCount = 25;

struct InvoiceTitleEntry {
    const char* label;  // the row's text in the page's list
    const char* key;
    const char* defaultText;
};
// kInvoiceTitleCount entries, in the list's order.
const InvoiceTitleEntry* InvoiceTitleTable();

// Each at most 259 bytes of whole characters.
struct InvoiceTitles {
    char text[kInvoiceTitleCount][260] = {};
};
// A title never stored reads as its default; one stored empty stays empty.
void InvoiceTitlesRead(const LProfile* business, InvoiceTitles& out);
bool InvoiceTitlesWrite(const LProfile* business, const InvoiceTitles& in);
// Copies text into title n, cut on a character boundary.
void InvoiceTitleSet(InvoiceTitles& titles, int n, const char* text);

enum InvoiceTextGroup : int {
    kTextGroupGlobal,
    kTextGroupInvoiceTitle,
    kTextGroupCompanyName,
    kTextGroupHeader,
    kTextGroupOther,
    kTextGroupCount,
};

struct InvoiceTextGroups {
    bool useGlobal = false;
    TemplateTextAttributes group[kTextGroupCount];
};
void InvoiceTextGroupsRead(const LProfile* business, InvoiceTextGroups& out);
// Into the style; into the shared "カスタム" as well when the style is named so.
bool InvoiceTextGroupsWrite(const LProfile* business, const InvoiceTextGroups& in);

// The style as an unbound template record with its colours: changing it writes nothing.
void InvoiceStyleRead(const LProfile* business, TemplateRecord& out);
// The colour table of a style or template about to be written.
void InvoiceStyleLoadColors(TemplateRecord& style);
