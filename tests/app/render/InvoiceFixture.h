/*
 * Gives each test a temporary business folder with an open profile, basic settings and helpers
 * that write further records into it. SetUp opens the profile and then the Misc table, which
 * Setting needs. Tests add settings and invoices after that and pass Ref to the code that draws
 * them.
 */
#pragma once
// A business folder with its settings records and recorded invoices, for the print and
// PDF tests of the invoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

#include "SampleBusiness.h"

class InvoiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::OpenBusinessFolder(profile, business.Path());
        testsupport::SetCurrency(profile, "¥", 0);
        misc.OpenFolder(profile.dataFolder, "Misc");
        Setting("Company", "Name", "オルバンタ商事株式会社");
        Setting("Company", "Address", "東京都千代田区丸の内1-1");
        Setting("Options", "PaperSize", "1");
    }
    void TearDown() override { LSharedFolderPathCachedReset(); }

    // Opens an existing record first, so keys set earlier stay: Company keeps its Name when
    // Address is written.
    void Setting(const char* id, const char* key, const char* value) {
        LRecord r;
        misc.OpenOrCreateRecord(r, id);
        r.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(r));
    }

    // A recorded invoice of n lines of 1,000 yen each with 10% tax; texts hold no ")".
    void WriteInvoice(const char* id, int lines, void (*extra)(LRecord&) = nullptr) {
        LRecord r;
        profile.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Address", "大阪府大阪市北区梅田2-2");
        r.SetString("Date", "2026-11-20");
        r.SetInt("PaymentTerms", 1);
        testsupport::SetNumberedItemLines(r, lines);
        char key[64];
        for (int n = 1; n <= lines; n++) {
            snprintf(key, sizeof key, "Item%dUnitValueDigits", n);
            r.SetInt(key, 0);
        }
        r.SetInt("TaxAmountCount", 1);
        r.SetString("TaxAmountName1", "消費税");
        // Two lines give 200 tax and a total of 2200, that is 2 x 1000 plus the tax.
        r.SetInt64("TaxAmount1", lines * 100);
        r.SetInt64("Total", lines * 1100);
        // Runs last before the write, so it can replace any field set above.
        if (extra) extra(r);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }

    // Noon of a local date, for an injected clock.
    static time_t Noon(int year, int month, int day) {
        struct tm t = {};
        // struct tm counts years from 1900 and months from 0: November 2026 is 126 and 10.
        t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = 12;
        return mktime(&t);
    }

    DocumentRef Ref(const char* id) {
        DocumentRef ref;
        // Points at the fixture's own profile, so the reference must not outlive the test.
        ref.business = &profile;
        ref.id = id;
        return ref;
    }

    // Members are destroyed in reverse order: the table and profile go before the folders they
    // were opened on.
    testsupport::ScopedUserHome home;
    testsupport::TempDir business, out;
    LProfile profile;
    LRecordTable misc;
};
