#pragma once
// A document (invoice, quote, order, credit note) seen through one interface: its
// header values and its numbered line items. Line values are keyed with the 1-based
// line number ("Item%dQty"); every operation takes the 0-based line index. The four
// kinds differ only in how they tell a draft. One thread at a time, like its record.
#include <cstdint>

#include "framework/store/LRecord.h"

class LDocumentRecord {
public:
    LDocumentRecord() = default;
    virtual ~LDocumentRecord() = default;
    LDocumentRecord(const LDocumentRecord&) = delete;
    LDocumentRecord& operator=(const LDocumentRecord&) = delete;

    virtual int GetItemCount();
    virtual void GetItemCode(int n, char* out);
    virtual double GetItemQty(int n);
    virtual void GetItemDescription(int n, LStringLongTemplate<char>& out);
    virtual int64_t GetItemUnitValue(int n);
    // -1: the currency's decimals.
    virtual int GetItemUnitValueDigits(int n);
    // The tax index, or -1 with the text copied out (a rate triple) or empty (none).
    virtual int GetItemTaxRate(int n, char* out);
    virtual bool IsTaxInclusive();
    virtual void GetItemTaxName(int n, char* out);
    virtual void GetItemCombinedTaxName(int n, char* out);
    virtual void GetShippingTaxName(char* out);
    virtual void GetShippingCombinedTaxName(char* out);
    virtual int GetShippingTaxRate(double& rate, double& secondRate, bool& compound);
    virtual double GetItemDiscount(int n);
    // Stores n + 1, so -1 stores 0 (no line).
    virtual void SetFixedPercentageDiscountItem(int n);
    // The 0-based line; -2 when none is stored.
    virtual int GetFixedPercentageDiscountItem();
    virtual void GetItemVATPercentage(int n, char* out);
    // The digits of the stored amount alone: signs and separators are ignored.
    virtual int64_t GetItemVATAmount(int n);
    virtual void GetDefaultTaxName(char* out);
    virtual void GetDefaultCombinedTaxName(char* out);
    virtual int GetDefaultTaxRate(double& rate, double& secondRate, bool& compound);
    virtual bool IsDraft() = 0;
    virtual void SetIsDraft(bool draft);
    virtual void SetDefaultTaxName(const char* text);
    virtual void SetDefaultCombinedTaxName(const char* text);
    virtual void SetDefaultTaxRate(double rate, double secondRate, bool compound);
    // Invoices and orders only; the others keep no draft flag of this kind.
    virtual void SetDraftFlag(bool draft) {}

    LRecord record;

protected:
    // "IsDraft" when stored; otherwise whether the id begins with "DFT".
    bool IsDraftByIdOrFlag();
};

class LInvoiceRecord : public LDocumentRecord {
public:
    bool IsDraft() override { return IsDraftByIdOrFlag(); }
    void SetDraftFlag(bool draft) override { SetIsDraft(draft); }
};

class LQuoteRecord : public LDocumentRecord {
public:
    bool IsDraft() override { return IsDraftByIdOrFlag(); }
};

class LOrderRecord : public LDocumentRecord {
public:
    bool IsDraft() override { return IsDraftByIdOrFlag(); }
    void SetDraftFlag(bool draft) override { SetIsDraft(draft); }
};

class LCreditNoteRecord : public LDocumentRecord {
public:
    bool IsDraft() override { return record.GetBool("IsDraft", 0); }
};

// Reads a tax text: "" gives zero rates and -1; a text without "/" is a tax index
// (returned, outputs untouched); "rate/second/compound" fills the outputs and gives -1.
int ParseTaxRateTriple(const char* text, double& rate, double& secondRate, bool& compound);
// True as soon as one line has a discount of its own.
bool DocumentHasDiscountRows(LDocumentRecord& document);

// The code of a line that takes money off the whole document.
inline constexpr const char* kDiscountLineCode = "割引";
// Whether line n takes money off the whole document: a "割引" line or the document's
// fixed-percentage line.
bool DocumentIsDiscountLine(const LRecord& document, int n);
// The discount percentage of line n that applies to the line itself. A discount line
// has none: its price is the discount, and the percentage stored with the document's
// fixed-percentage line is the rate of the whole document, read from there.
double DocumentLineOwnDiscount(const LRecord& document, int n);

// "FixedPercentageDiscountItem" of a document record as a 0-based line; -2 for none.
int DocumentGetFixedPercentageDiscountItem(const LRecord& document);
