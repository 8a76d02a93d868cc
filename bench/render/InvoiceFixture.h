#pragma once
// A business data folder in a temporary home with a three-line invoice "1" and a
// 250-line invoice "10", and the same content of each as an HTML page ("1.html",
// "10.html") for the browser. Shared by the render benchmarks.
#include <cstdio>
#include <string>

#include "app/records/LProfile.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "app/render/SampleBusiness.h"

struct Business {
    Business() {
        testsupport::OpenBusinessFolder(profile, folder.Path());
        testsupport::WriteCompany(profile, "オルバンタ商事株式会社", "東京都千代田区丸の内1-1");
        Write("1", 3);
        Write("10", 250);
    }
    void Write(const char* id, int lines) {
        LRecord r;
        profile.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "山田商店");
        r.SetString("Address", "大阪府大阪市北区梅田2-2");
        r.SetInt("PaymentTerms", 1);
        testsupport::SetNumberedItemLines(r, lines);
        r.SetInt64("Total", lines * 1000);
        profile.recordedInvoices->WriteRecord(r);
        // The same content as an HTML page for the browser.
        std::string html = "<html><head><meta charset='utf-8'></head><body><h1>請求書</h1><p>オルバンタ商事株式会社<br>"
                           "山田商店</p><table border=1><tr><th>数量</th><th>品名</th><th>単価</th><th>合計</th></tr>";
        for (int n = 1; n <= lines; n++)
            html += "<tr><td>1</td><td>商品その" + std::to_string(n) + "</td><td>¥1,000</td><td>¥1,000</td></tr>";
        html += "</table><p>合計 ¥" + std::to_string(lines * 1000) + "</p></body></html>";
        FILE* f = fopen(folder.Sub(std::string(id) + ".html").c_str(), "w");
        if (f) {
            fputs(html.c_str(), f);
            fclose(f);
        }
    }
    testsupport::ScopedUserHome home;
    testsupport::TempDir folder;
    LProfile profile;
};

