#pragma once
// One invoice on its way to an X12 810 file: the interchange and group identifiers the
// user gives, and what the invoice and the company settings hold. Filled by
// ExportInvoiceEdiFile, turned into text by EdiWriteInvoice.
#include <cstdint>
#include <ctime>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

struct EdiLineTax {
    char label[kShortTextSize];
    int32_t rate;   // whole percent
    double amount;
};

struct EdiInvoiceLine {
    EdiInvoiceLine* next;
    char itemCode[kShortTextSize];
    LStringLongTemplate<char> description;
    // The unit value as stored: minor units and their digits, so the price is written
    // from the integers and never through a binary fraction.
    int64_t unitValue;
    int32_t unitDigits;
    double quantity;
    int64_t taxCount;
    EdiLineTax* taxes;
};

// One tax row of the invoice, for the summary's TXI: its name, whole percent and amount in
// minor units.
struct EdiSummaryTax {
    char label[kShortTextSize];
    int32_t rate;
    int64_t amount;
};

enum EdiPartyField { kEdiName, kEdiIdCode, kEdiAddress, kEdiCity, kEdiState, kEdiPostalCode, kEdiCountry,
                     kEdiPartyFieldCount };
enum EdiContactField { kEdiContactName, kEdiContactEN, kEdiContactTE, kEdiContactFieldCount };
enum EdiParty { kEdiVendor, kEdiBillTo, kEdiShipTo, kEdiPartyCount };

struct EdiInvoiceExport {
    LStringLongTemplate<char>* output;
    char senderQualifier[kShortTextSize];
    char senderId[kShortTextSize];
    char receiverQualifier[kShortTextSize];
    char receiverId[kShortTextSize];
    time_t interchangeTime;
    char interchangeControl[kShortTextSize];   // nine digits
    char appSenderCode[kShortTextSize];
    char appReceiverCode[kShortTextSize];
    time_t groupTime;
    char groupControl[kShortTextSize];
    int32_t transactionType;                   // 1 "CR", 2 "DI", 3 "DR", else none
    int32_t transactionControl;
    int32_t segmentCount;
    char invoiceDate[kShortTextSize];          // "YYYY-MM-DD"
    char invoiceNumber[kShortTextSize];
    time_t poTime;
    char poNumber[kShortTextSize];
    bool purposeFlag;
    bool buyerCurrency;
    char currency[kShortTextSize];
    char party[kEdiPartyCount][kEdiPartyFieldCount][kShortTextSize];
    char contact[kEdiPartyCount][kEdiContactFieldCount][kShortTextSize];
    bool termsPresent;
    int32_t netDays;
    EdiInvoiceLine* lines;
    int64_t lineCount;
    int64_t total;                             // minor units
    int32_t currencyDigits;
    // What TDS01 holds beside the lines: the taxes added on top (one TXI each) and the
    // shipping charge (SAC), so the lines, taxes and charge add up to the total.
    EdiSummaryTax* taxes;
    int64_t taxCount;
    int64_t shipping;                          // minor units
};

// Zeroes every field (the output pointer too); lines must have been freed.
void EdiInvoiceExportReset(EdiInvoiceExport& record);
// Frees each line's taxes, description and node; the head becomes null.
void EdiFreeLines(EdiInvoiceLine*& lines);
// Frees the summary taxes; none are left.
void EdiFreeSummaryTaxes(EdiInvoiceExport& record);
