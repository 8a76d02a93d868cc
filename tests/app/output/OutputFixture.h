#pragma once
// A business "ACME" with recorded invoices, its mail going to Debian's SMTP server
// (aiosmtpd, STARTTLS and AUTH) through the user's settings, and readers of what
// arrived: the envelope, the message as a mail reader shows it, and the text of its
// PDF attachments. Shared by the headless output tests and the preview window tests.
#include <dirent.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/SampleBusiness.h"
#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LStandardFolders.h"
#include "framework/net/MailTestUtil.h"
#include "framework/store/LRecordKeptListing.h"
#include "support/TempDir.h"
#include "support/SourceDir.h"

namespace outputtest {

inline std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline std::string PdfText(const std::string& pdf) { return Shell("pdftotext -layout '" + pdf + "' - 2>/dev/null"); }
inline int PdfPages(const std::string& pdf) {
    std::string info = Shell("pdfinfo '" + pdf + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : atoi(info.c_str() + at + 6);
}
inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The names in a folder ("." and ".." left out); none when it is missing. The main
// window's run marker ("_orvanta_rl_…") lives in the caches folder while it is open, and
// the record store keeps its tables' listings there: both are left out too, what the
// sends leave behind is the question.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && name.rfind("_orvanta_rl_", 0) != 0 && name != kRecordKeptListingsFolder)
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

inline std::string CachesFolder() {
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    return caches.GetText();
}

class OutputFixture : public MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        testsupport::OpenBusinessFolder(profile, business.Path());
        testsupport::SetCurrency(profile, "¥", 0);
        testsupport::WriteCompany(profile, "ACME", "東京都千代田区丸の内1-1");
    }
    void TearDown() override {
        sink.reset();
        LSharedFolderPathCachedReset();
        MailTest::TearDown();
    }

    // refuseWhile: a file in whose presence the sink refuses every message (AioSmtpd).
    void StartSink(const std::string& refuseWhile = "") {
        sink = std::make_unique<AioSmtpd>(*s_pki, false, refuseWhile);
        ASSERT_GT(sink->port, 0);
        auto set = [](const char* key, const char* value) {
            LSettingsSetString(kSettingsCurrentUser, "Email", key, value);
        };
        set("UseAppleMail", "0");
        set("UseSendMail", "0");
        set("UseSMTPHost", "1");
        set("MailSMTPHost", ("127.0.0.1:" + std::to_string(sink->port)).c_str());
        set("UseSSL", "1");
        set("SMTPUserName", "mailer");
        ASSERT_TRUE(LSettingsSetSecret("Email", "SMTPPassword", "S3cr3t-PW"));
    }

    // A recorded invoice of n lines of 1,000 yen with 10% tax.
    void WriteInvoice(const char* id, int lines, const char* customer = "山田商店") {
        LRecord r;
        profile.recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", customer);
        r.SetString("Date", "2026-11-20");
        testsupport::SetNumberedItemLines(r, lines);
        r.SetInt("TaxAmountCount", 1);
        r.SetString("TaxAmountName1", "消費税");
        r.SetInt64("TaxAmount1", lines * 100);
        r.SetInt64("Total", lines * 1100);
        ASSERT_TRUE(profile.recordedInvoices->WriteRecord(r));
    }
    void Setting(const char* id, const char* key, const char* value) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord r;
        misc.OpenOrCreateRecord(r, id);
        r.SetString(key, value);
        ASSERT_TRUE(misc.WriteRecord(r));
    }
    std::string Option(const char* id, const char* key) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord r;
        char value[260] = "<none>";
        if (misc.OpenRecord(r, id)) r.GetString(key, "<none>", value);
        return value;
    }

    // Message n (from 1) as a mail reader shows it; attachments saved beside.
    std::string Check(int n) {
        std::string checker = std::string(testsupport::SourcePath("tests/fakes/mail_check.py"));
        return Shell("/usr/bin/python3 '" + checker + "' '" + sink->Message(n) + "' '" + out.Path() + "'");
    }
    // The text of message n's first attachment (after Check).
    std::string AttachmentText() { return PdfText(out.Sub("1.bin")); }
    std::string Envelope(int n) {
        std::ifstream in(sink->Spool() + "/" + std::to_string(n) + ".env");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int Delivered() {
        int n = 0;
        for (const std::string& name : FolderNames(sink->Spool()))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".eml") n++;
        return n;
    }

    testsupport::TempDir business, out;
    LProfile profile;
    std::unique_ptr<AioSmtpd> sink;
};

}  // namespace outputtest
