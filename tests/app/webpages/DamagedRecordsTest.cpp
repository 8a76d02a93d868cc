// Record files as a restore, a sync peer, an import or a failing disk may leave them:
// counts far beyond the rows held, amounts that are no number or beyond any money, cut
// and empty files. Every page that lists or opens them answers, the editors say the
// document is damaged instead of opening it, memory stays bounded and no file is
// written back.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WebSiteFixture.h"
#include "app/records/DamagedListMark.h"
#include "app/records/StoredDocument.h"
#include "support/TempDir.h"

namespace {

using webpagetest::Site;

struct Damage {
    const char* what;
    const char* bytes;
    bool damaged;  // the document editors must refuse it, and the lists mark it
};

// Each document kind is planted with each damage in turn.
const Damage kDocumentDamages[] = {
    {"count of 2^31-1", "Customer=Q&Total=100&ItemCount=2147483647", true},
    {"count of 10^8 over two rows",
     "Customer=Q&Total=100&ItemCount=100000000&Item1Qty=1&Item1UnitValue=50&Item2Qty=1&Item2UnitValue=50", true},
    {"negative count", "Customer=Q&Total=100&ItemCount=-5&Item1Qty=1&Item1UnitValue=100", true},
    {"count that is no number", "Customer=Q&Total=100&ItemCount=many&Item1Qty=1", true},
    {"infinite quantity", "Customer=Q&Total=100&ItemCount=1&Item1Qty=inf&Item1UnitValue=100", true},
    {"quantity that is no number", "Customer=Q&Total=100&ItemCount=1&Item1Qty=nan&Item1UnitValue=100", true},
    {"discount of -1e308", "Customer=Q&Total=100&ItemCount=1&Item1Qty=1&Item1UnitValue=100&Item1Discount=-1e308", true},
    {"line beyond the money range",
     "Customer=Q&Total=100&ItemCount=1&Item1Qty=10000000&Item1UnitValue=999999999999999", true},
    {"total at 2^63-1", "Customer=Q&Total=9223372036854775807&ItemCount=0", true},
    {"cut inside a value", "Customer=Q&Total=10&Item1Qty=1&ItemCount=1&Item1UnitVal", false},
    {"cut inside an escape", "Customer=%E3%8", false},
    {"empty file", "", false},
};

struct Kind {
    const char* table;
    const char* id;
    std::vector<std::string> pages;  // the first opens the editor
};

const Kind kKinds[] = {
    {"Invoices", "668", {"invoiceprop?id=668", "invoicelist?type=all", "invoiceprintview?key=668", "invoicepay?id=668",
                          "invoicelog?id=668", "customstatement?id=Q", "getInvoiceInfo?invoice=668", "generatepdf?type=1&key=668",
                          "receiptsaveaspdf?id=668", "packingslipsaveaspdf?id=668"}},
    {"Quotes", "Q1", {"quoteprop?id=Q1", "quotelist?type=all", "quoteprintview?key=Q1", "generatepdf?type=3&key=Q1"}},
    {"Orders", "O1", {"orderprop?id=O1", "orderlist?type=all", "orderprintview?key=O1", "generatepdf?type=2&key=O1",
                      "invoiceprop?orderid=O1"}},
    {"CreditNotes", "C1", {"creditnoteprop?id=C1", "creditnotelist?type=all", "generatepdf?type=4&key=C1"}},
};

// Records that are no documents, damaged in the values they keep.
const struct {
    const char* table;
    const char* id;
    const char* bytes;
    bool marked;  // the list (the first page) shows the damaged mark in place of the amount
    std::vector<std::string> pages;
} kOtherDamages[] = {
    {"Payments", "1", "Customer=Q&Amount=inf&Date=2025-01-02", true, {"paymentlist", "paymentprop?id=1"}},
    {"Payments", "2", "Customer=Q&Amount=99999999999999999999999&Invoices=668", true, {"paymentlist", "paymentprop?id=2"}},
    {"Payments", "3", "", false, {"paymentlist", "paymentprop?id=3"}},
    {"Customers", "Q", "Balance=nan&OldestDue=2025-13-45", true, {"customerlist", "customerprop?id=Q", "customstatement?id=Q"}},
    {"Customers", "Q", "Balance=9223372036854775807&Cred", true, {"customerlist", "customerprop?id=Q"}},
    {"Customers", "Q", "Balance=-1250", false, {"customerlist"}},
    {"Items", "P1", "Value=inf&ValueDigits=99999&Quantity=nan", true, {"itemlist", "itemprop?id=P1"}},
    {"Items", "P1", "Value=1e5&Quantity=2", true, {"itemlist"}},
    {"Items", "P1", "", false, {"itemlist", "itemprop?id=P1"}},
};

bool Marked(const std::string& reply) { return reply.find(kDamagedListMark) != std::string::npos; }

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string RecordPath(const Site& site, const char* table, const char* id) {
    return site.folder + "/" + table + "/" + id + ".dat";
}

// Written as a restore or a sync peer writes a record: a new file renamed over the old
// one, which changes the table's folder (a file rewritten in place would leave the folder
// as a walk last trusted it).
void Plant(const Site& site, const char* table, const char* id, const char* bytes) {
    mkdir((site.folder + "/" + table).c_str(), 0700);
    std::string path = RecordPath(site, table, id);
    ASSERT_TRUE(testsupport::WriteFile(path + ".planted", bytes));
    ASSERT_EQ(rename((path + ".planted").c_str(), path.c_str()), 0);
}

// The page as a phone asks for it (the lists' narrow layout, without amounts).
std::string PhonePage(Site& site, const std::string& page) {
    std::string request = "GET /" + page + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: orvanta_sess=" + site.cookie +
                          "\r\nUser-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 "
                          "(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1\r\nConnection: close\r\n\r\n";
    return webtest::Exchange(site.server.Port(), request);
}

// A page answered when the reply has a status line that is no server failure (a
// download the record cannot give is a 404 page).
bool Answered(const std::string& reply) {
    return reply.rfind("HTTP/1.1 ", 0) == 0 && reply.rfind("HTTP/1.1 5", 0) != 0;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine and adds its own shadow: the peak of
// an ordinary page run grows by some hundred megabytes there. A count trusted as stored
// still goes far past the bound (gigabytes).
constexpr long kMemoryBoundKilobytes = 1024 * 1024;
#else
constexpr long kMemoryBoundKilobytes = 100 * 1024;
#endif

TEST(DamagedRecords, DocumentPagesAnswerAndNothingIsWrittenBack) {
    Site site;
    site.Set("Customers", "Q", "Balance", "100");
    long startPeak = PeakKilobytes();
    for (const Kind& kind : kKinds) {
        for (const Damage& damage : kDocumentDamages) {
            SCOPED_TRACE(std::string(kind.table) + ": " + damage.what);
            Plant(site, kind.table, kind.id, damage.bytes);
            for (const std::string& page : kind.pages) {
                std::string reply = site.GetPage(page);
                EXPECT_TRUE(Answered(reply)) << page << "\n" << reply.substr(0, 200);
                // The editor of the document, and an invoice made from it, say it is damaged.
                if (page == kind.pages[0] || page.find("invoiceprop?orderid") == 0)
                    EXPECT_EQ(reply.find(kDocumentDamagedMessage) != std::string::npos, damage.damaged) << page;
                // A download or print view of the document answers the message, never the rows.
                bool shown = page.find("printview?") != std::string::npos || page.rfind("generatepdf?", 0) == 0 ||
                             page.rfind("packingslipsaveaspdf?", 0) == 0;
                if (shown) {
                    EXPECT_EQ(reply.find(kDocumentDamagedMessage) != std::string::npos, damage.damaged) << page;
                    if (damage.damaged) EXPECT_EQ(reply.find("%PDF"), std::string::npos) << page;
                }
                // The list keeps the row and marks it in place of its amount.
                if (page.find("list?") != std::string::npos) {
                    EXPECT_NE(reply.find(std::string(">") + kind.id + "<"), std::string::npos) << page;
                    EXPECT_EQ(Marked(reply), damage.damaged) << page;
                    EXPECT_EQ(Marked(PhonePage(site, page)), damage.damaged) << page << " on a phone";
                }
            }
            EXPECT_EQ(testsupport::ReadFile(RecordPath(site, kind.table, kind.id)), damage.bytes);
        }
        EXPECT_EQ(webpagetest::GetRecordValue(site.folder, "Customers", "Q", "Balance"), "100");
        ASSERT_EQ(unlink(RecordPath(site, kind.table, kind.id).c_str()), 0);
    }
    EXPECT_LT(PeakKilobytes() - startPeak, kMemoryBoundKilobytes);
}

TEST(DamagedRecords, OtherListsAndFormsAnswerAndNothingIsWrittenBack) {
    Site site;
    site.Set("Invoices", "668", "Customer", "Q");
    site.Set("Invoices", "668", "Total", "100");
    long startPeak = PeakKilobytes();
    for (const auto& damage : kOtherDamages) {
        SCOPED_TRACE(std::string(damage.table) + ": " + damage.bytes);
        Plant(site, damage.table, damage.id, damage.bytes);
        for (const std::string& page : damage.pages) {
            std::string reply = site.GetPage(page);
            EXPECT_TRUE(Answered(reply)) << page;
            if (page == damage.pages[0]) EXPECT_EQ(Marked(reply), damage.marked) << page;
        }
        EXPECT_EQ(testsupport::ReadFile(RecordPath(site, damage.table, damage.id)), damage.bytes);
        ASSERT_EQ(unlink(RecordPath(site, damage.table, damage.id).c_str()), 0);
    }
    EXPECT_LT(PeakKilobytes() - startPeak, kMemoryBoundKilobytes);
}

// A damaged document's working copy cannot be posted either: the editor never handed
// one out, so a post of the stored id stores nothing.
TEST(DamagedRecords, ADamagedDocumentCannotBeSavedOver) {
    Site site;
    const char* bytes = "Customer=Q&Total=100&ItemCount=1&Item1Qty=inf&Item1UnitValue=100";
    Plant(site, "Invoices", "668", bytes);
    site.GetPage("invoiceprop?id=668");
    site.Post("invoiceprop", "id=668&109=Q&submit=" + std::string("%E8%A8%98%E9%8C%B2"));
    EXPECT_EQ(testsupport::ReadFile(RecordPath(site, "Invoices", "668")), bytes);
}

// Items and customers whose file is no record file (a pipe, a folder, a file beyond a
// record's size): their editor pages say so, as the document editors do, show nothing
// of it and leave it as it is; a whole one opens as ever.
TEST(DamagedRecords, ItemAndCustomerEditorsRefuseARecordThatIsNoRecordFile) {
    Site site;
    site.Set("Items", "P2", "Description", "本物の品目");
    site.Set("Customers", "Q2", "Email", "q2@example.com");
    const struct {
        const char* table;
        const char* id;
        const char* page;
        const char* message;
    } kinds[] = {{"Items", "P1", "itemprop?id=P1", kItemDamagedMessage},
                 {"Customers", "Q1", "customerprop?id=Q1", kCustomerDamagedMessage}};
    const struct {
        const char* what;
        std::function<bool(const std::string&)> make;
    } shapes[] = {
        {"a pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
        {"a 40 MB file", [](const std::string& p) { return testsupport::WriteSparseFile(p, 40ull << 20, "Value=1"); }},
    };
    for (const auto& kind : kinds) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(kind.table) + ": " + shape.what);
            std::string path = RecordPath(site, kind.table, kind.id);
            ASSERT_TRUE(shape.make(path));
            struct stat before, after;
            ASSERT_EQ(0, lstat(path.c_str(), &before));
            std::string reply = site.GetPage(kind.page);
            EXPECT_TRUE(Answered(reply)) << reply.substr(0, 200);
            EXPECT_NE(reply.find(kind.message), std::string::npos);
            // The form edits nothing: no code or name of the record stands in it.
            EXPECT_EQ(reply.find(std::string("value=\"") + kind.id + "\""), std::string::npos);
            ASSERT_EQ(0, lstat(path.c_str(), &after));
            EXPECT_EQ(before.st_ino, after.st_ino);
            EXPECT_EQ(before.st_mode, after.st_mode);
            EXPECT_EQ(before.st_size, after.st_size);
            ASSERT_EQ(0, S_ISDIR(before.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str()));
        }
    }
    std::string item = site.GetPage("itemprop?id=P2"), customer = site.GetPage("customerprop?id=Q2");
    EXPECT_NE(item.find("本物の品目"), std::string::npos);
    EXPECT_EQ(item.find(kItemDamagedMessage), std::string::npos);
    EXPECT_NE(customer.find("q2@example.com"), std::string::npos);
    EXPECT_EQ(customer.find(kCustomerDamagedMessage), std::string::npos);
}

}  // namespace
