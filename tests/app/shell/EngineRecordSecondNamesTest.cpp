// Record files given a second name in a folder another user may write, and handed to
// that user: the engine's start copies each in place before it reads it, the other name
// keeps what the record held, and what that user writes through it afterwards is never
// shown, nor after a restart. A web account given a second name while the engine runs
// is met by the next request, and a password that user writes through the other name
// logs nobody on. Tests run as root: the other user is a uid the test becomes in a child.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/OtherUser.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;
using testsupport::GiveSecondName;
using testsupport::ReadFile;
using testsupport::WriteAsOtherUser;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

TEST(EngineRecordSecondNames, RecordsLinkedBeforeTheStartAreCopiedInPlaceAndTheirOtherNamesNeverShown) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    ASSERT_TRUE(PutRecord(shared, "Customers", "A社", {{"Active", "1"}, {"Phone", "03-1111-2222"}, {"Balance", "4321"}}));
    ASSERT_TRUE(PutRecord(shared, "Invoices", "10000", {{"Customer", "A社"}, {"Total", "7800"}}));
    const std::string customer = shared + "/Customers/A%E7%A4%BE.dat", invoice = shared + "/Invoices/10000.dat";
    const std::string customerBytes = ReadFile(customer), invoiceBytes = ReadFile(invoice);
    testsupport::OpenToAllFolder theirs;
    const std::string otherCustomer = theirs.Sub("customer"), otherInvoice = theirs.Sub("invoice");
    ASSERT_TRUE(GiveSecondName(customer, otherCustomer));
    ASSERT_TRUE(GiveSecondName(invoice, otherInvoice));
    const ino_t customerWas = StatOf(customer).st_ino, invoiceWas = StatOf(invoice).st_ino;

    // The start alone: nothing has asked for either record yet.
    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    for (auto [record, other, was, bytes] : {std::tuple{customer, otherCustomer, customerWas, customerBytes},
                                             std::tuple{invoice, otherInvoice, invoiceWas, invoiceBytes}}) {
        SCOPED_TRACE(record);
        struct stat now = StatOf(record);
        EXPECT_NE(was, now.st_ino) << "not copied in place at the start";
        EXPECT_EQ(1u, now.st_nlink);
        EXPECT_EQ(0600u, now.st_mode & 07777);
        EXPECT_EQ(bytes, ReadFile(record));
        EXPECT_EQ(was, StatOf(other).st_ino);
        EXPECT_EQ(bytes, ReadFile(other));
    }
    EXPECT_NE(std::string::npos, ServiceLog(shared).find("had a second name")) << ServiceLog(shared);

    // The other user rewrites both through their names.
    ASSERT_TRUE(WriteAsOtherUser(otherCustomer, "Active=1&Phone=09-9999-9999&Balance=999999"));
    ASSERT_TRUE(WriteAsOtherUser(otherInvoice, "Customer=A%E7%A4%BE&Total=999999"));
    auto nothingOfTheirs = [&](LoggedOnEngine& e) {
        std::string page = e.Send("GET", "customerprop?id=" + Encoded("A社"));
        EXPECT_NE(std::string::npos, page.find("03-1111-2222")) << page.substr(0, 300);
        EXPECT_EQ(std::string::npos, page.find("09-9999-9999"));
        std::string list = e.Send("GET", "customerlist");
        EXPECT_NE(std::string::npos, list.find("4,321")) << list.substr(0, 300);
        EXPECT_EQ(std::string::npos, list.find("999,999"));
        std::string invoices = e.Send("GET", "invoicelist");
        EXPECT_EQ(0u, invoices.rfind("HTTP/1.1 200", 0)) << invoices.substr(0, 300);
        EXPECT_EQ(std::string::npos, invoices.find("999,999"));
        EXPECT_EQ(customerBytes, ReadFile(customer));
        EXPECT_EQ(invoiceBytes, ReadFile(invoice));
    };
    nothingOfTheirs(engine);
    EXPECT_EQ(0, engine.Stop());
    // Nor after a restart, whose start finds nothing more to set aside.
    LoggedOnEngine again;
    ASSERT_TRUE(again.Start());
    nothingOfTheirs(again);
    EXPECT_EQ(0, again.Stop());
}

TEST(EngineRecordSecondNames, AnAccountLinkedWhileTheEngineRunsIsMetByTheNextRequestAndTheirPasswordLogsNobodyOn) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    // The bytes of an account whose password the other user chose, made apart.
    testsupport::TempDir apart;
    mkdir(apart.Sub("Accounts").c_str(), 0700);
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, "theirs1", apart.Path().c_str()));
    const std::string theirBytes = ReadFile(apart.Sub("Accounts/owner%40example.jp.dat"));
    ASSERT_NE(std::string::npos, theirBytes.find("Password="));

    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    const std::string account = shared + "/Accounts/owner%40example.jp.dat";
    const std::string accountBytes = ReadFile(account);
    testsupport::OpenToAllFolder theirs;
    const std::string other = theirs.Sub("account");
    ASSERT_TRUE(GiveSecondName(account, other));
    const ino_t was = StatOf(account).st_ino;
    // Every page reads the session's account first.
    EXPECT_EQ(0u, engine.Send("GET", "main").rfind("HTTP/1.1 200", 0));
    EXPECT_NE(was, StatOf(account).st_ino) << "not copied in place at the next read";
    EXPECT_EQ(1u, StatOf(account).st_nlink);
    EXPECT_EQ(accountBytes, ReadFile(other));

    ASSERT_TRUE(WriteAsOtherUser(other, theirBytes));
    EXPECT_EQ("", LogOn(engine.port, kTestAdminEmail, "theirs1"));
    EXPECT_FALSE(LogOn(engine.port, kTestAdminEmail, kTestAdminPassword).empty());
    EXPECT_EQ(0, engine.Stop());
}

}  // namespace
