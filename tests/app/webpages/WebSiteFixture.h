#pragma once
// A business served by the engine on loopback, with an account that may write
// ("u@example.jp", logged on) and one that may only read ("view@example.jp"); pages are
// asked by a raw HTTP client as a browser asks them. The clock stands at 2025-01-15.
#include <gtest/gtest.h>

#include <string>

#include "../../framework/web/WebPageTestSupport.h"
#include "../../framework/web/WebTestSupport.h"
#include "WebPagesTestAccounts.h"
#include "WebPagesTestRecords.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebUrlTable.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebServer.h"
#include "framework/web/LWebSession.h"
#include "framework/web/LWebSubmitGuard.h"

namespace webpagetest {

inline time_t g_now = 0;
inline time_t TestNow() { return g_now; }

// A session of user, with or without a business; its token in tokenOut.
inline std::string SessionOf(const char* user, const char* business, std::string& tokenOut) {
    LWebRequest request;
    EXPECT_TRUE(request.session.CreateNew(false));
    request.session.SetValue("user", user);
    if (business) request.session.SetValue("profile", business);
    LWebSessionNewToken(request);
    tokenOut = LWebSessionToken(request);
    std::string id = request.session.id;
    request.session.Save();
    return id;
}

class Site {
public:
    Site() {
        // Every path the engine serves, registered as the engine does.
        LWebRegistryReset();
        LWebRegisterFrameworkHandlers();
        LWebRegisterAccountPages();
        WebRegisterUrlTable();
        g_now = 0;
        LDateTimeFromFields(g_now, 2025, 1, 15, 10, 0, 0);
        WebPagesSetClock(TestNow);
        Set("Misc", "Company", "Name", "Co");
        Set("Misc", "Options", "CurrencyDigits", "0");
        webpagetest::WriteTestAccount("u@example.jp", "2");
        webpagetest::WriteTestAccount("view@example.jp", "3");
        cookie = LogOn("u@example.jp", token);
    }
    ~Site() {
        WebPagesSetClock(nullptr);
        LWebRegistryReset();
    }

    void Set(const char* table, const char* id, const char* name, const char* value) {
        ASSERT_TRUE(webpagetest::SetRecordValue(folder, table, id, name, value));
    }
    std::string Get(const char* table, const char* id, const char* name) {
        return webpagetest::GetRecordValue(folder, table, id, name);
    }
    bool Exists(const char* table, const char* id) {
        LRecordTable records;
        records.OpenFolder(folder.c_str(), table);
        return records.RecordExists(id);
    }
    std::string Money(int64_t amount) {
        LProfile business;
        SelectBusiness(business, folder.c_str());
        LoadRegionalOptions(business);
        char text[260];
        business.currencyFormat.FormatAmount(amount, text, "", false);
        return text;
    }

    // A session of the default business for the account; its token in tokenOut.
    std::string LogOn(const char* user, std::string& tokenOut) { return SessionOf(user, folder.c_str(), tokenOut); }

    std::string Send(const std::string& method, const std::string& target, const std::string& body,
                     const std::string& session) {
        std::string request = method + " /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: orvanta_sess=" +
                              session + "\r\nConnection: close\r\n";
        if (method == "POST")
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        return webtest::Exchange(server.Port(), request + "\r\n" + body);
    }
    std::string GetPage(const std::string& target) { return Send("GET", target, "", cookie); }
    // Posted by the page's script: with the session's token.
    std::string Post(const std::string& target, const std::string& body) {
        return Send("POST", target, body + (body.empty() ? "" : "&") + "csrftoken=" + token, cookie);
    }
    static std::string Body(const std::string& reply) { return webpagetest::BodyOf(reply); }

    webpagetest::PageEnvironment environment;
    std::string folder = LSharedFolderPathCached();
    webtest::Server server;
    std::string token, cookie;
};

}  // namespace webpagetest
