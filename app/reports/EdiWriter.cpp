/*
 * Turns a filled EdiInvoiceExport into X12 text, appended segment by segment to the string its
 * output pointer names. A Segment object builds each piece and hands it over in its destructor, so
 * the end of an object's life decides where its text lands and when it is counted. EdiWriteInvoice
 * runs the header, party and line writers in that order, then adds the totals and the trailers
 * itself. The header writer restarts segmentCount, which the SE trailer reads at the end, so the
 * order of the calls matters to the count as well as to the text.
 */
#include "app/reports/EdiWriter.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/core/LDate.h"
#include "framework/core/LPowerOfTen.h"

namespace {
// One segment: elements joined by "*", empty trailing elements dropped.
class Segment {
public:
    Segment(EdiInvoiceExport& record, const char* id) : m_record(record) { m_text.SetText(id); }
    // m_pending counts the separators owed. An empty value only raises it, and the next value that
    // has text pays them all, so inner gaps keep their place while trailing ones vanish. After
    // "ITD*03*03", three empty values and then "20240301" append "****20240301".
    Segment& Add(const char* value) {
        m_pending++;
        if (!value || !*value) return *this;
        for (; m_pending > 0; m_pending--) m_text.AppendChar('*');
        for (const char* c = value; *c; c++)
            m_text.AppendChar((*c == '*' || *c == '~' || *c == '>' || *c == '\r' || *c == '\n') ? ' ' : *c);
        return *this;
    }
    // Padded with blanks to exactly width (the fixed ISA fields); longer values are cut.
    Segment& AddFixed(const char* value, int width) {
        // Holds widths up to 63; the widest field used here is 15.
        char padded[64];
        snprintf(padded, sizeof padded, "%-*.*s", width, width, value ? value : "");
        // The element separator of ISA16 itself is the one value that may be ">".
        for (char* c = padded; *c; c++)
            if (*c == '*' || *c == '~' || (*c == '>' && width != 1) || *c == '\r' || *c == '\n') *c = ' ';
        // A fixed field is padded rather than dropped, so its separator is written even when the
        // value is empty.
        m_pending++;
        for (; m_pending > 0; m_pending--) m_text.AppendChar('*');
        m_text.Append(padded);
        return *this;
    }
    // The segment reaches the output only here. A temporary is written at the end of its
    // statement, a named one at the end of its block, so a named Segment must leave scope before
    // the next one is finished.
    ~Segment() {
        m_text.Append("~\r\n");
        m_record.output->AppendString(m_text);
        m_record.segmentCount++;
    }

private:
    EdiInvoiceExport& m_record;
    LStringLongTemplate<char> m_text;
    int m_pending = 0;
};

// Uses the machine's local time zone. The callers' 16 byte buffers hold the longest format used,
// eight digits and the terminator.
void LocalStamp(time_t t, const char* format, char* out, size_t size) {
    struct tm parts;
    localtime_r(&t, &parts);
    strftime(out, size, format, &parts);
}

// "YYYY-MM-DD" plus days as "YYYYMMDD"; "" for a text that is not a date.
void DatePlusDays(const char* date, int days, char* out) {
    out[0] = 0;
    time_t t = 0;
    if (!date || !*date || !LDateTextIsValid(date)) return;
    // Noon keeps the day unchanged when a clock change between the two dates moves the time by an
    // hour.
    LDateTimeFromText(t, date, "12:00:00");
    struct tm parts;
    localtime_r(&t, &parts);
    // mktime carries a day beyond the month's end into the following months: "2024-01-31" plus 30
    // is January 61, which becomes "20240301". With tm_isdst at -1 it works out summer time for
    // the new date itself.
    parts.tm_mday += days;
    parts.tm_isdst = -1;
    time_t moved = mktime(&parts);
    LocalStamp(moved, "%Y%m%d", out, 16);
}

// The range is half open: from is tested, to is not.
bool Any(const char (*values)[kShortTextSize], int from, int to) {
    for (int i = from; i < to; i++)
        if (values[i][0]) return true;
    return false;
}

// N1 is written even for a party without a name; N3, N4 and PER need at least one value of their
// own.
void PartySegments(EdiInvoiceExport& record, EdiParty party, const char* code) {
    const auto& p = record.party[party];
    const auto& c = record.contact[party];
    {
        // The block ends n1 here, so that N1 is written ahead of N3 and N4.
        Segment n1(record, "N1");
        n1.Add(code).Add(p[kEdiName]);
        // The qualifier "01" goes in only together with its code. With no name but a code, the
        // owed separator keeps the name's place: "N1*VN**01*" and then the code.
        if (p[kEdiIdCode][0]) n1.Add("01").Add(p[kEdiIdCode]);
    }
    if (p[kEdiAddress][0]) Segment(record, "N3").Add(p[kEdiAddress]);
    // Relies on city, state, postal code and country standing last and together in EdiPartyField.
    if (Any(p, kEdiCity, kEdiPartyFieldCount))
        Segment(record, "N4").Add(p[kEdiCity]).Add(p[kEdiState]).Add(p[kEdiPostalCode]).Add(p[kEdiCountry]);
    if (Any(c, 0, kEdiContactFieldCount)) {
        Segment per(record, "PER");
        per.Add("CN").Add(c[kEdiContactName]);
        if (c[kEdiContactEN][0]) per.Add("EN").Add(c[kEdiContactEN]);
        if (c[kEdiContactTE][0]) per.Add("TE").Add(c[kEdiContactTE]);
    }
}

void FormatQuantity(double quantity, char* out) {
    // Hundredths from the value, so no locale decides the decimal mark.
    int64_t hundredths = int64_t(quantity * 100 + (quantity < 0 ? -0.5 : 0.5));
    // The sign is taken off first because -25 / 100 is 0 and would lose it: -0.25 gives "-0.25".
    const char* sign = hundredths < 0 ? "-" : "";
    if (hundredths < 0) hundredths = -hundredths;
    snprintf(out, 64, "%s%" PRId64 ".%02d", sign, hundredths / 100, int(hundredths % 100));
}
}  // namespace

void EdiFormatUnitValue(int64_t value, int digits, char* out) {
    const char* sign = value < 0 ? "-" : "";
    // Negating as unsigned also works for the smallest int64_t, whose positive value does not fit
    // the signed type.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    if (digits < 0) digits = 0;
    // 10^18 is the largest power of ten that the signed 64-bit type holds.
    if (digits > 18) digits = 18;
    uint64_t scale = LPowerOfTen(digits);
    char fraction[24];
    snprintf(fraction, sizeof fraction, "%0*" PRIu64, digits, digits ? magnitude % scale : 0);
    if (!digits) fraction[0] = 0;
    // Cuts zeros down to two decimals, then fills up to two: 12005 with 4 digits keeps "2005" and
    // gives "1.2005", while 5 with 1 digit gives "0.50".
    int kept = digits;
    while (kept > 2 && fraction[kept - 1] == '0') kept--;
    while (kept < 2) fraction[kept++] = '0';
    fraction[kept] = 0;
    snprintf(out, 64, "%s%" PRIu64 ".%s", sign, magnitude / scale, fraction);
}

int64_t EdiHundredths(int64_t amount, int digits) {
    if (digits == 2) return amount;
    // Fewer than two digits means scaling up: 1500 with 0 digits becomes 150000.
    if (digits < 2) {
        for (int i = digits; i < 2; i++) amount *= 10;
        return amount;
    }
    int64_t scale = 1;
    // The bound of 20 stops scale at 10^18, which still fits 64 bits.
    for (int i = 2; i < digits && i < 20; i++) scale *= 10;
    int64_t half = scale / 2;
    // Negative amounts are rounded as positive ones and negated: with 3 digits, 12345 gives 1235
    // and -12345 gives -1235.
    return amount >= 0 ? (amount + half) / scale : -((-amount + half) / scale);
}

void EdiWriteHeaderSegments(EdiInvoiceExport& record) {
    char date6[16], date8[16], time4[16];
    LocalStamp(record.interchangeTime, "%y%m%d", date6, sizeof date6);
    LocalStamp(record.interchangeTime, "%H%M", time4, sizeof time4);
    {
        // The widths below add up to 86; with "ISA", 16 separators and the closing "~" that makes
        // the 106 characters. Changing a width shifts all the fields after it. The block writes
        // ISA before GS is built.
        Segment isa(record, "ISA");
        isa.AddFixed("00", 2).AddFixed("", 10).AddFixed("00", 2).AddFixed("", 10);
        isa.AddFixed(record.senderQualifier, 2).AddFixed(record.senderId, 15);
        isa.AddFixed(record.receiverQualifier, 2).AddFixed(record.receiverId, 15);
        isa.AddFixed(date6, 6).AddFixed(time4, 4).AddFixed("U", 1).AddFixed("00401", 5);
        isa.AddFixed(record.interchangeControl, 9).AddFixed("0", 1).AddFixed("P", 1).AddFixed(">", 1);
    }
    LocalStamp(record.groupTime, "%Y%m%d", date8, sizeof date8);
    LocalStamp(record.groupTime, "%H%M", time4, sizeof time4);
    Segment(record, "GS").Add("IN").Add(record.appSenderCode).Add(record.appReceiverCode).Add(date8).Add(time4)
        .Add(record.groupControl).Add("X").Add("004010");
    // ST opens the transaction set: SE counts from here.
    record.segmentCount = 0;
    char control[16];
    snprintf(control, sizeof control, "%04d", record.transactionControl);
    Segment(record, "ST").Add("810").Add(control);

    char invoiceDate[16], poDate[16] = "";
    DatePlusDays(record.invoiceDate, 0, invoiceDate);
    // A poTime of zero or less means no order date, and the element stays empty.
    if (record.poTime > 0) LocalStamp(record.poTime, "%Y%m%d", poDate, sizeof poDate);
    const char* type = record.transactionType == 1   ? "CR"
                       : record.transactionType == 2 ? "DI"
                       : record.transactionType == 3 ? "DR"
                                                     : "";
    // The purpose code and "NA" always have text, so the empty elements before them survive as
    // bare separators. Without a type, the order number is followed by "****00*NA".
    Segment(record, "BIG").Add(invoiceDate).Add(record.invoiceNumber).Add(poDate).Add(record.poNumber).Add("")
        .Add("").Add(type).Add(record.purposeFlag ? "03" : "00").Add("NA");
    if (record.currency[0]) Segment(record, "CUR").Add(record.buyerCurrency ? "BY" : "SE").Add(record.currency);
}

void EdiWritePartySegments(EdiInvoiceExport& record) {
    PartySegments(record, kEdiVendor, "VN");
    PartySegments(record, kEdiBillTo, "BT");
    // A ship-to without a name is left out whole, even if its address or contact is filled.
    if (record.party[kEdiShipTo][kEdiName][0]) PartySegments(record, kEdiShipTo, "ST");
    if (record.termsPresent) {
        char due[16], days[16];
        // An invoice date that is not valid leaves due empty; days still lands in its own element.
        DatePlusDays(record.invoiceDate, record.netDays, due);
        snprintf(days, sizeof days, "%d", record.netDays);
        Segment(record, "ITD").Add("03").Add("03").Add("").Add("").Add("").Add(due).Add(days);
    }
}

void EdiWriteLineSegments(EdiInvoiceExport& record) {
    for (const EdiInvoiceLine* line = record.lines; line; line = line->next) {
        char quantity[64], price[64];
        FormatQuantity(line->quantity, quantity);
        EdiFormatUnitValue(line->unitValue, line->unitDigits, price);
        Segment(record, "IT1").Add(line->itemCode).Add(quantity).Add("UN").Add(price);
        if (!line->description.IsEmpty())
            Segment(record, "PID").Add("F").Add("08").Add("").Add("").Add(line->description.GetText());
        for (int64_t i = 0; i < line->taxCount; i++) {
            char amount[64], rate[16];
            FormatQuantity(line->taxes[i].amount, amount);
            snprintf(rate, sizeof rate, "%d", line->taxes[i].rate);
            Segment(record, "TXI").Add("GS").Add(amount).Add(rate);
        }
    }
}

// Appends to output without clearing it, so the caller supplies a string that is ready to receive
// the text.
void EdiWriteInvoice(EdiInvoiceExport& record) {
    EdiWriteHeaderSegments(record);
    EdiWritePartySegments(record);
    EdiWriteLineSegments(record);
    char text[32];
    // TDS and SAC carry hundredths without a decimal mark, the TXI rows a decimal: 1500 with 0
    // digits is "150000" in TDS but "1500.00" in a TXI.
    snprintf(text, sizeof text, "%" PRId64, EdiHundredths(record.total, record.currencyDigits));
    Segment(record, "TDS").Add(text);
    for (int64_t i = 0; i < record.taxCount; i++) {
        char amount[64], rate[16];
        EdiFormatUnitValue(record.taxes[i].amount, record.currencyDigits, amount);
        snprintf(rate, sizeof rate, "%d", record.taxes[i].rate);
        Segment(record, "TXI").Add("GS").Add(amount).Add(rate);
    }
    if (record.shipping != 0) {
        // A charge of freight (D240), its amount in hundredths as TDS01's.
        snprintf(text, sizeof text, "%" PRId64, EdiHundredths(record.shipping, record.currencyDigits));
        Segment(record, "SAC").Add("C").Add("D240").Add("").Add("").Add(text);
    }
    char count[16], control[16];
    // SE is not yet counted while its own text is being built, hence the 1 added.
    snprintf(count, sizeof count, "%d", record.segmentCount + 1);
    snprintf(control, sizeof control, "%04d", record.transactionControl);
    // SE, GE and IEA repeat the control numbers of ST, GS and ISA, so each pair has to be
    // formatted from the same field.
    Segment(record, "SE").Add(count).Add(control);
    Segment(record, "GE").Add("1").Add(record.groupControl);
    Segment(record, "IEA").Add("1").Add(record.interchangeControl);
}

// The taxes pointer is overwritten too, so EdiFreeSummaryTaxes has to run before a filled record
// is reset.
void EdiInvoiceExportReset(EdiInvoiceExport& record) { memset(static_cast<void*>(&record), 0, sizeof record); }

// Can be called again, or on a reset record: deleting null does nothing.
void EdiFreeSummaryTaxes(EdiInvoiceExport& record) {
    delete[] record.taxes;
    record.taxes = nullptr;
    record.taxCount = 0;
}

void EdiFreeLines(EdiInvoiceLine*& lines) {
    while (lines) {
        // Read before the node is deleted, because the link lives inside it.
        EdiInvoiceLine* next = lines->next;
        delete[] lines->taxes;
        delete lines;
        lines = next;
    }
}
