// The customer list to its first drawn frame on a business of 2,000 customers (not a
// test), beside its floor: the walk of Customers reading what each row shows, without a
// window. Run under Xvfb, on the business customer_balance_bench made and kept:
//   build/bench/customer_balance_bench <folder>
//   tools/with-xvfb.sh build/bench/customer_list_bench <folder>
// Without a folder it makes 2,000 customers of its own.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/lists/LCustomerListWindow.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

constexpr int kCustomers = 2000;
constexpr int kWaitMs = 300000;

// What the list's fill reads of every customer, with the balance written as money.
double Floor(LProfile& profile, int* rows) {
    auto start = Clock::now();
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    char text[260];
    *rows = 0;
    for (; walk && customer.IsBound(); walk->Next(customer)) {
        for (const char* key : {"Group", "OldestDue", "LastInvoice", "SalesPerson", "Phone"})
            customer.GetString(key, "", text);
        customer.GetBool("Active", 1);
        profile.currencyFormat.FormatAmount(customer.GetInt64("Balance", 0), text, " ", false);
        ++*rows;
    }
    if (walk) walk->DeleteThis();
    return Ms(start);
}

struct Probe : LCustomerListWindow {
    using LCustomerListWindow::LCustomerListWindow;
    Clock::time_point opened;
    double firstFrameMs = 0;
    int rows = 0;
    void OnWindowReady() override {
        PumpUntil([this] { return GetListViewRowCount(kListId) >= kCustomers; }, kWaitMs);
        PumpUntilIdle();
        firstFrameMs = Ms(opened);
        rows = GetListViewRowCount(kListId);
        EndDialog(kCommandCancel);
    }
};

double FirstFrame(LProfile& profile, int* rows) {
    Probe window(profile, false);
    window.opened = Clock::now();
    window.CreateAndRunModal(0, "CustomerList", 160, 30, 160, 15);
    *rows = window.rows;
    return window.firstFrameMs;
}

}  // namespace

int main(int argc, char** argv) {
    if (!LCocoaInitialize()) {
        fprintf(stderr, "No display: run under tools/with-xvfb.sh\n");
        return 1;
    }
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    std::string folder = argc > 1 ? argv[1] : data.Path();
    LSharedFolderPathCachedReset();
    LProfile profile;
    SelectBusiness(profile, folder.c_str());
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    if (!customers.RecordExists(("取引先" + std::to_string(kCustomers - 1)).c_str()))
        for (int i = 0; i < kCustomers; i++) {
            LRecord r;
            customers.BindRecord(r, ("取引先" + std::to_string(i)).c_str());
            r.SetString("Phone", "03");
            r.SetInt64("Balance", 1000 + i);
            r.Flush();
        }
    int rows = 0, listed = 0;
    Floor(profile, &rows);  // warm: both sides read from memory
    double floor = 1e18;
    for (int i = 0; i < 5; i++) floor = std::min(floor, Floor(profile, &rows));
    double cold = FirstFrame(profile, &listed);
    double warm = FirstFrame(profile, &listed);
    printf("walk of Customers as the list reads it: %.1f ms (%d customers, best of 5)\n", floor, rows);
    printf("customer list to its first drawn frame: first %.1f ms, again %.1f ms (%d rows); ratio %.1f\n", cold,
           warm, listed, warm / floor);
    return 0;
}
