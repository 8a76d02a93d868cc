// The offer of another language's edition at installation: which language gets one,
// with which label, and the edition itself fetched over TLS from the maker's sites (a
// fake host here), placed in the user's programs with its desktop entry and started; a
// failure of any step is told, never silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EditionArchive.h"
#include "app/install/LanguageChoice.h"
#include "app/install/ProgramDownloads.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestPki.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LTlsSession.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

using testfakes::FakeHttpServer;
using testfakes::HttpReply;

namespace {

// Gives "" both for a missing row and for a row whose language has no texts, so in either case the
// tests see that nothing is offered.
std::string Label(const LanguageVersionRow* row) {
    const LanguageVersionTexts* texts = row ? GetLanguageVersionTexts(row->code) : nullptr;
    if (!texts) return "";
    char label[260];
    // The label text is itself the format string, with a place for the version: 12.16 in the
    // English one gives "Download and install in English (v 12.16)".
    snprintf(label, sizeof label, texts->downloadLabel, row->version);
    return label;
}

}  // namespace

TEST(LanguageChoice, TheShippedEditionsAreOfferedForTheLanguagesWithTexts) {
    // Set before the load below, which names no file and so takes the table from the resources
    // folder.
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    ASSERT_TRUE(RelatedProgramsLoad(nullptr));
    size_t count = 0;
    LanguageVersionTable(count);
    // The table holds more rows than are offered: seven of the languages below have a label, so a
    // row alone does not lead to an offer.
    EXPECT_EQ(count, 10u);
    const struct {
        const char* lang;
        const char* label;  // "" where no page is offered
    } cases[] = {
        {"en", "Download and install in English (v 12.16)"},
        {"de", "Auf Deutsch (V 12.14) herunterladen und installieren"},
        {"es", "Descargar e instalar en Español (v 12.14)"},
        {"fr", "Télécharger et installer en français (v 12.14)"},
        {"it", "Scarica e installa in Italiano (v 12.14)"},
        {"ko", "다운로드 및 설치를 한글 (v 12.14)"},
        {"nl", "Downloaden en installeren in het Nederlands (v 12.14)"},
        // Japanese is this edition; Russian, Portuguese and Chinese are never asked
        // about; Swedish has a row but no texts; Finnish neither.
        {"ja", ""}, {"ru", ""}, {"pt", ""}, {"zh", ""}, {"sv", ""}, {"fi", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        const LanguageVersionRow* row = LanguageChoiceRowFor(c.lang);
        EXPECT_EQ(Label(row), c.label) << c.lang;
        // Every offered edition has its archive on both of the maker's sites.
        if (row) {
            // Searching backwards from position 0 can match just at the very start, so a result of
            // 0 means that the address begins with this prefix.
            EXPECT_EQ(std::string(row->primaryAddress).rfind("https://www.solquen.jp/components/", 0), 0u) << c.lang;
            EXPECT_EQ(std::string(row->fallbackAddress).rfind("https://www.solquen.com/components/", 0), 0u) << c.lang;
        }
    }
    // The lookup ignores case: the table's "EN" and the system's "en" lead to the same row.
    EXPECT_EQ(FindLanguageVersionRow("EN"), LanguageChoiceRowFor("en"));
    LBundleSetResourcesPathOverride(nullptr);
    // Loaded again after the override is lifted, so that later tests do not go on with this table.
    RelatedProgramsLoad(nullptr);
}

// One address is enough for an offer. DE has a primary address and an empty fallback and is
// offered; EN has neither and is not, although its texts exist.
TEST(LanguageChoice, AnEditionWithoutAnAddressIsNotOffered) {
    testsupport::TempDir dir;
    std::string file = dir.Sub("related.tsv");
    ASSERT_TRUE(testsupport::WriteFile(file, "offer\tA\ta\tA\tARuns\tjp/a\t0\tdesc\n"
                                             "language\tEN\t12.16\t\t\n"
                                             "language\tDE\t12.14\thttps://x.example/de.zip\t\n"));
    ASSERT_TRUE(RelatedProgramsLoad(file.c_str()));
    EXPECT_EQ(LanguageChoiceRowFor("en"), nullptr);
    EXPECT_NE(LanguageChoiceRowFor("de"), nullptr);
    EXPECT_EQ(LanguageChoiceRowFor("fr"), nullptr);  // texts, but no row
    // Replaces the table read from the temporary file, whose rows would otherwise stay in force
    // for the tests that follow.
    RelatedProgramsLoad(nullptr);
}

namespace {

// Plays the progress window. Messages are collected so that a test can check both their text and
// their number, and stopped is what the download sees when it asks whether to go on.
class MessageMonitor : public LPlainTaskMonitor {
public:
    bool IsStopRequested() override { return stopped; }
    void ShowMessage(const char* text) override { messages.push_back(text); }
    std::vector<std::string> messages;
    bool stopped = false;  // the progress window's Cancel
};

// Gives each test a home of its own and a TLS server in place of the maker's sites. The packed
// program writes to ranFile when it runs, so that file is the proof that an edition was started.
struct Edition : testing::Test {
    testsupport::ScopedUserHome home;
    std::unique_ptr<FakeHttpServer> server;
    std::string host;
    std::string ranFile;

    void SetUp() override {
        ASSERT_TRUE(testfakes::SharedTestPki().Ok());
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        ASSERT_TRUE(RelatedProgramsLoad(nullptr));
        testfakes::PeerOptions tls;
        tls.tls = true;
        server = std::make_unique<FakeHttpServer>(tls, &testfakes::SharedTestPki());
        // The fake server's certificate comes from the test authority; without this bundle the
        // client would refuse the connection and each download would fail.
        LTlsSetCaBundlePath(testfakes::SharedTestPki().CaBundle().c_str());
        host = "localhost:" + std::to_string(server->Port());
        ranFile = home.Home() + "/edition-ran";
    }
    // The hooks are given the text of host, so they are reset first, while that string still
    // exists. The table is loaded again last, once the resources override is gone.
    void TearDown() override {
        ProgramDownloadsSetHooks(ProgramDownloadHooks());
        LTlsSetCaBundlePath(nullptr);
        server.reset();
        LBundleSetResourcesPathOverride(nullptr);
        RelatedProgramsLoad(nullptr);
    }
    std::string Placed() const { return home.Home() + "/.local/share/Solquen/Applications/Orvanta"; }
    std::string Entry() const { return home.Home() + "/.local/share/applications/Orvanta.desktop"; }
    // What the caches folder holds: the download's temporary folder is gone afterwards.
    std::vector<std::string> Caches() const {
        std::vector<std::string> names;
        LStringShortTemplate<char> caches;
        LCachesFolderPath(caches);
        // A caches folder that was never made counts as empty; going through it without this check
        // would throw.
        if (std::filesystem::is_directory(caches.GetText()))
            for (const auto& entry : std::filesystem::directory_iterator(caches.GetText()))
                names.push_back(entry.path().filename().string());
        return names;
    }
};

}  // namespace

// Result 0 means placed and started, 2 means failed and told. The cases cover each site as the
// source, no source at all, and an archive that arrives intact but holds nothing this system can
// install.
TEST_F(Edition, TheArchiveFromEitherSiteIsPlacedAndStartedAndAnyFailureIsTold) {
    const std::string path = "/components/en/orvantamaci.zip";
    const std::string edition = installtest::MakeEditionArchive(home.Home() + "/pack", ranFile);
    const std::string imageOnly =
        installtest::MakeEditionArchive(home.Home() + "/image", ranFile, installtest::EditionPacking::DiskImageOnly);
    // An empty string means that the archive could not be packed. Without this check the later
    // cases would fail for a misleading reason.
    ASSERT_FALSE(edition.empty());
    ASSERT_FALSE(imageOnly.empty());
    const struct {
        const char* what;
        const char* primaryHost;  // "" for the server; else a port nothing listens on
        const std::string* served;  // null: the server answers 404
        int result;
    } cases[] = {
        {"the primary site", "", &edition, 0},
        {"the fallback site after a primary that refuses", "127.0.0.1:1", &edition, 0},
        {"neither site", "", nullptr, 2},
        {"an archive holding only the Mac's disk image", "", &imageOnly, 2},
    };
    const LanguageVersionRow* english = LanguageChoiceRowFor("en");
    ASSERT_NE(english, nullptr);
    for (const auto& c : cases) {
        // The cases share one home, so the traces of the previous one are cleared first. A program
        // left in place or an old ranFile could make a failed case look like a success.
        std::filesystem::remove_all(Placed());
        std::filesystem::remove(Entry());
        std::filesystem::remove(ranFile);
        // A new server starts with no requests and no replies, so the count below belongs to this
        // case and an unserved path gives 404. Its port differs, which is why host is built again
        // before the hooks use it.
        server = std::make_unique<FakeHttpServer>(testfakes::PeerOptions{.tls = true}, &testfakes::SharedTestPki());
        host = "localhost:" + std::to_string(server->Port());
        if (c.served) server->SetReply(path, HttpReply(200, *c.served, "Content-Type: application/zip\r\n"));
        ProgramDownloadHooks hooks;
        hooks.siteHosts[0] = c.primaryHost[0] ? c.primaryHost : host.c_str();
        // The fallback is the fake server in each case. When the primary is the server as well, a
        // request to either site lands in the same list.
        hooks.siteHosts[1] = host.c_str();
        ProgramDownloadsSetHooks(hooks);

        MessageMonitor monitor;
        EXPECT_EQ(DownloadAndLaunchLanguageVersion(monitor, *english), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_TRUE(monitor.messages.empty()) << c.what;
            // The stand-in program runs on its own: its line comes when it has run.
            std::string ran;
            // Looks every 20 ms for up to 30 seconds and stops as soon as the file has any text.
            for (int waited = 0; waited < 30000 && (ran = testsupport::ReadFile(ranFile)).empty(); waited += 20)
                usleep(20000);
            EXPECT_EQ(ran, "started 0\n") << c.what;
            std::string entry = testsupport::ReadFile(Entry());
            EXPECT_NE(entry.find("Exec=\"" + Placed() + "/orvanta-en\""), std::string::npos) << entry;
            EXPECT_NE(entry.find("Name=Orvanta (English)"), std::string::npos) << entry;
        } else {
            // Exactly one message is expected, also in the case where both sites failed: the user
            // hears about the outcome, not about each attempt.
            EXPECT_EQ(monitor.messages, std::vector<std::string>{"インストーラをダウンロードできませんでした。"}) << c.what;
            EXPECT_FALSE(std::filesystem::exists(Placed())) << c.what;
            EXPECT_FALSE(std::filesystem::exists(Entry())) << c.what;
            EXPECT_FALSE(std::filesystem::exists(ranFile)) << c.what;
        }
        // Both sites are asked only while the first gives nothing.
        size_t asked = 0;
        for (const auto& request : server->Requests()) asked += request.target == path;
        EXPECT_EQ(asked, c.served || c.primaryHost[0] ? 1u : 2u) << c.what;
        // The temporary download folder is recognised by a name that begins with 0; other entries
        // in the caches folder may stay.
        for (const std::string& name : Caches()) EXPECT_NE(name[0], '0') << c.what << ": " << name << " was left";
    }
}

// The address is turned down for its http scheme before any connection is made. The server has a
// reply ready for that path, so the empty request list below is not down to a missing file.
TEST_F(Edition, AnAddressInTheClearIsNotFetched) {
    server->SetReply("/en.zip", HttpReply(200, installtest::MakeEditionArchive(home.Home() + "/pack", ranFile)));
    std::string plain = "http://" + host + "/en.zip";
    // The row has no fallback address, so once the first is refused there is nothing left to try
    // and the result is a failure.
    LanguageVersionRow row = {"EN", "12.16", plain.c_str(), ""};
    MessageMonitor monitor;
    EXPECT_EQ(DownloadAndLaunchLanguageVersion(monitor, row), 2);
    EXPECT_EQ(monitor.messages, std::vector<std::string>{"インストーラをダウンロードできませんでした。"});
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(Placed()));
}

// Cancel in the progress window: nothing is fetched from the other site, nothing is told
// (the user stays on the page with both links) and nothing is placed.
TEST_F(Edition, ACancelledDownloadStopsQuietly) {
    server->SetReply("/components/en/orvantamaci.zip",
                     HttpReply(200, installtest::MakeEditionArchive(home.Home() + "/pack", ranFile)));
    ProgramDownloadHooks hooks;
    // Both sites lead to the same server, so a request to the second one after the cancel would
    // show in its count.
    hooks.siteHosts[0] = hooks.siteHosts[1] = host.c_str();
    ProgramDownloadsSetHooks(hooks);
    const LanguageVersionRow* english = LanguageChoiceRowFor("en");
    ASSERT_NE(english, nullptr);
    MessageMonitor monitor;
    // Set before the call, so the download finds the cancel the first time it asks.
    monitor.stopped = true;
    // 1 stands for a cancel and differs from the 2 of a failure, which would have come with a
    // message.
    EXPECT_EQ(DownloadAndLaunchLanguageVersion(monitor, *english), 1);
    EXPECT_TRUE(monitor.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(Placed()));
    EXPECT_FALSE(std::filesystem::exists(ranFile));
    // Zero or one request is fine, since the cancel may be noticed before or after the first is
    // sent. Two would mean that the other site was asked as well.
    EXPECT_LE(server->Requests().size(), 1u);
}
