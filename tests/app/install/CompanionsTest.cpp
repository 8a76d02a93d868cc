// The maker's related programs installed on demand: archives fetched over TLS from a
// fake component host, checked before unpacking, placed in the user's own folders with
// a desktop entry, and marked in the other program's preferences; the run over a mask
// with its one retry question and one manual-download page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "OpenRecorder.h"
#include "app/install/OpenURL.h"
#include "app/install/ProgramDownloads.h"
#include "app/install/RelatedProgramInstall.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestPeer.h"
#include "fakes/TestPki.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/platform/LTlsSession.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

using testfakes::FakeHttpServer;
using testfakes::HttpReply;

namespace {

// Binary mode keeps an archive's bytes as they are. A file that is missing gives "", so a
// comparison with expected text fails instead of stopping the test.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// lstat looks at the name itself, so a link in place of a file would show its own mode and not its
// target's. A missing path gives -1, which equals no mode.
int Mode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Opens the other program's preferences afresh on each call, under the domain made from its name,
// and reads the key below "Software". A value that was never written comes back as "".
std::string OtherDomainValue(const char* program, const char* key) {
    char domain[260], fullKey[kSettingsKeySize];
    LSettingsOtherDomainName(domain, program);
    LSettingsMakeKey(fullKey, "Software", key);
    LPreferencesStore other(domain);
    LStringLongTemplate<char> value;
    other.Get(fullKey, value);
    return value.GetText();
}

// Counts of the retry questions and the manual-download messages. They are globals because the
// hooks are plain functions without a context; SetUp sets them back to zero.
int g_asked = 0, g_told = 0;
bool g_answerRetry = false;
bool AskRetry(const char*, const char*) {
    g_asked++;
    return g_answerRetry;
}
void Tell(const char*, const char*) { g_told++; }

struct Companions : testing::Test {
    testsupport::ScopedUserHome home;
    testfakes::TestPki& pki = testfakes::SharedTestPki();
    FakeHttpServer* server = nullptr;
    // A member, not a local of SetUp, because the hooks are given its c_str() and the text has to
    // last through the test body.
    std::string host;
    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        // Points the system's data folders into the test's home, so that desktop entries of the
        // machine running the test cannot pass for installed programs.
        setenv("XDG_DATA_DIRS", (home.Home() + "/system").c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        ASSERT_TRUE(RelatedProgramsLoad(nullptr));
        testfakes::PeerOptions tls;
        tls.tls = true;
        // The server must exist before the host text is built, since the port is known only then.
        // The certificate authority's bundle is set for the client because the server's
        // certificate comes from the test's own PKI.
        server = new FakeHttpServer(tls, &pki);
        LTlsSetCaBundlePath(pki.CaBundle().c_str());
        host = "localhost:" + std::to_string(server->Port());
        RelatedInstallHooks hooks;
        // Both hosts are the same fake server, so a download that fails everywhere reaches it once
        // for each address on each host: 3 addresses make 6 requests.
        hooks.hosts[0] = hooks.hosts[1] = host.c_str();
        hooks.askRetry = AskRetry;
        hooks.tellManualDownload = Tell;
        RelatedInstallSetHooks(hooks);
        OpenURLSetHandler(installtest::RecordOpen);
        installtest::g_opened.clear();
        g_asked = g_told = 0;
        g_answerRetry = false;
    }
    // Runs even when an ASSERT in SetUp failed; server is then still null, which delete accepts.
    // The environment and the resources path are put back before the program list is loaded again.
    void TearDown() override {
        OpenURLSetHandler(nullptr);
        RelatedInstallSetHooks(RelatedInstallHooks());
        LTlsSetCaBundlePath(nullptr);
        delete server;
        LBundleSetResourcesPathOverride(nullptr);
        unsetenv("XDG_DATA_DIRS");
        RelatedProgramsLoad(nullptr);
    }
    // A program folder "name/" with its program and own desktop entry, zipped with
    // Debian's zip; extra shell lines may add hostile entries before zipping.
    std::string MakeArchive(const std::string& name, const std::string& identifier, const std::string& extra = "") {
        std::string work = home.Home() + "/pack-" + name;
        // A test may pack the same name several times with other extra lines, so leftovers of the
        // earlier packing, its archive.zip included, have to go first.
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work + "/" + name);
        std::ofstream(work + "/" + name + "/" + name) << "#!/bin/sh\nexit 0\n";
        chmod((work + "/" + name + "/" + name).c_str(), 0755);
        // The packed entry has a bare program name in Exec; the installed entry is expected to
        // hold the full path instead. The identifier is a parameter so that a test can pack one
        // that does not fit.
        std::ofstream(work + "/" + name + "/" + name + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << name << "\nX-Solquen-Identifier="
            << identifier << "\n";
        // The extra lines run inside the packing folder, joined by "&&" so that a failing one
        // fails the whole command. With -y zip stores links as links, which the link cases need;
        // without it the target's content would be packed. The -x keeps the archive out of itself
        // when an extra line has already created it.
        std::string command = "cd '" + work + "' && " + (extra.empty() ? "" : extra + " && ") +
                              "zip -qry archive.zip . -x archive.zip";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadAll(work + "/archive.zip");
    }
    void Serve(const std::string& archiveName, const std::string& body, const char* folder = "/components/jp/") {
        // The web path is the folder followed by the archive's name, for example
        // "/components/jp/corbellemaci.zip". A later call for the same path replaces the body, so
        // a test can serve a bad archive first and a good one afterwards.
        server->SetReply(folder + archiveName, HttpReply(200, body, "Content-Type: application/zip\r\n"));
    }
    std::string Applications() const { return home.Home() + "/.local/share/Solquen/Applications"; }
    std::string Entry(const std::string& name) const {
        return home.Home() + "/.local/share/applications/" + name + ".desktop";
    }
};

}  // namespace

TEST_F(Companions, TheMaskInstallsItsRowsPrivatelyAndMarksThemAsInstalledByTheOffer) {
    Serve("corbellemaci.zip", MakeArchive("corbelle", "com.solquen.corbelle"));
    // Found only under the program's own web folder: the third address.
    Serve("payfieldmaci.zip", MakeArchive("payfield", "com.solquen.payfield"), "/payfield/");
    LPlainTaskMonitor monitor;
    bool stopped = true;
    // 0x5 is binary 101, so rows 0 and 2 are chosen and row 1 is passed over. The result counts
    // programs, here 2.
    EXPECT_EQ(InstallSelectedRelatedPrograms(monitor, 0x5, &stopped), 2);
    EXPECT_FALSE(stopped);
    for (const char* name : {"corbelle", "payfield"}) {
        std::string folder = Applications() + "/" + name;
        EXPECT_EQ(Mode(folder), 0700) << name;
        // The program was packed with mode 0755 and must arrive as 0700: the archive's permission
        // bits for group and others are not taken over.
        EXPECT_EQ(Mode(folder + "/" + name), 0700) << name;
        EXPECT_EQ(Mode(folder + "/" + name + ".desktop"), 0600) << name;
        std::string entry = ReadAll(Entry(name));
        // The path in Exec is quoted and absolute, so the entry starts this copy whatever PATH
        // says.
        EXPECT_NE(entry.find("Exec=\"" + folder + "/" + name + "\""), std::string::npos) << entry;
        EXPECT_NE(entry.find("X-Solquen-Identifier=com.solquen." + std::string(name)), std::string::npos);
        EXPECT_EQ(Mode(Entry(name)), 0600);
        EXPECT_EQ(OtherDomainValue(name, "InstalledBy"), "rp") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Applications() + "/pellvane"));
    EXPECT_EQ(g_asked, 0);
    // Present programs are never fetched again; the mask 0 installs nothing.
    size_t requests = server->Requests().size();
    // Programs already present count in the result, so it is 2 again, while the unchanged number
    // of requests shows that nothing was downloaded. A null stopped is allowed.
    EXPECT_EQ(InstallSelectedRelatedPrograms(monitor, 0x5, nullptr), 2);
    EXPECT_EQ(InstallSelectedRelatedPrograms(monitor, 0, nullptr), 0);
    EXPECT_EQ(server->Requests().size(), requests);
}

TEST_F(Companions, AnOlderCopyIsReplacedWholeAndOnlyByAProgram) {
    RelatedProgramRequest request;
    snprintf(request.programKey, sizeof request.programKey, "Corbelle");
    // Stands for the older copy: its only file, "stale", tells afterwards whether the folder was
    // kept, merged or replaced.
    std::filesystem::create_directories(Applications() + "/corbelle");
    std::ofstream(Applications() + "/corbelle/stale") << "old";
    LPlainTaskMonitor monitor;
    // A folder without its own desktop entry is no program: the installed copy stays.
    Serve("corbellemaci.zip", MakeArchive("corbelle", "com.solquen.corbelle", "rm corbelle/corbelle.desktop"));
    // InstallRelatedProgram returns 2 for a failure and 0 for success. The new folder has to be
    // checked before the old one is removed, or a bad archive would cost the user the working
    // copy.
    EXPECT_EQ(InstallRelatedProgram(monitor, request), 2);
    EXPECT_EQ(ReadAll(Applications() + "/corbelle/stale"), "old");
    Serve("corbellemaci.zip", MakeArchive("corbelle", "com.solquen.corbelle"));
    EXPECT_EQ(InstallRelatedProgram(monitor, request), 0);
    // The new archive has no file "stale", so finding one here would mean that the new files were
    // unpacked over the old folder.
    EXPECT_FALSE(std::filesystem::exists(Applications() + "/corbelle/stale"));
    EXPECT_TRUE(std::filesystem::exists(Applications() + "/corbelle/corbelle"));
    // Nothing is left of the unpacking or the download.
    for (const auto& entry : std::filesystem::directory_iterator(Applications()))
        EXPECT_EQ(entry.path().filename(), "corbelle");
}

TEST_F(Companions, HostileArchivesInstallNothing) {
    const struct {
        const char* what;
        std::string extra;      // shell lines run in the packing folder before zipping
        std::string fromBytes;  // a name patched in the archive's bytes (same length)
        std::string toBytes;
    } cases[] = {
        {"a name climbing out", "mkdir -p sub && (cd sub && echo x > ../x && zip -q ../archive.zip ../x)", "", ""},
        {"an absolute name", "mkdir -p _tmp && echo x > _tmp/owned", "_tmp/owned", "/tmp/owned"},
        {"an outward link", "ln -s /etc corbelle/etc", "", ""},
        {"a link to a file", "ln -s /etc/passwd corbelle/passwd", "", ""},
    };
    RelatedProgramRequest request;
    snprintf(request.programKey, sizeof request.programKey, "Corbelle");
    LPlainTaskMonitor monitor;
    for (const auto& c : cases) {
        std::string body = MakeArchive("corbelle", "com.solquen.corbelle", c.extra);
        // The absolute name is packed as "_tmp/owned" because zip drops a leading slash, and is
        // patched afterwards. Both names have 10 characters, so the lengths and offsets in the
        // archive stay right. The name stands in the entry's local header and again in the central
        // directory, hence the loop; it ends because the new name does not contain the old one.
        if (!c.fromBytes.empty()) {
            ASSERT_EQ(c.fromBytes.size(), c.toBytes.size());
            for (size_t at; (at = body.find(c.fromBytes)) != std::string::npos;) body.replace(at, c.fromBytes.size(), c.toBytes);
        }
        Serve("corbellemaci.zip", body);
        EXPECT_EQ(InstallRelatedProgram(monitor, request), 2) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Applications() + "/corbelle")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Entry("corbelle"))) << c.what;
        // /tmp is shared with other programs, so a file of that name counts as a failure only with
        // the content that the case packs, "x" and a line end.
        EXPECT_FALSE(std::filesystem::exists("/tmp/owned") && ReadAll("/tmp/owned") == "x\n") << c.what;
        // The climbing case packs "../x"; this looks for that file directly in the user's home.
        EXPECT_FALSE(std::filesystem::exists(home.Home() + "/x")) << c.what;
    }
}

TEST_F(Companions, AWrongIdentifierOrAnImageOnlyArchiveFails) {
    RelatedProgramRequest request;
    snprintf(request.programKey, sizeof request.programKey, "Pellvane");
    snprintf(request.installedByTag, sizeof request.installedByTag, "su");
    // The archive is well formed apart from the identifier, which differs from the expected
    // com.solquen.pellvane, so the failure comes from that comparison.
    Serve("pellvanemaci.zip", MakeArchive("pellvane", "org.example.pellvane"));
    LPlainTaskMonitor monitor;
    EXPECT_EQ(InstallRelatedProgram(monitor, request), 2);
    // The request carries the tag "su", yet nothing may be marked: the mark is for programs that
    // were really installed.
    EXPECT_EQ(OtherDomainValue("pellvane", "InstalledBy"), "");

    // An archive that holds only a disk image: there is nothing to mount here.
    std::string work = home.Home() + "/image";
    std::filesystem::create_directories(work);
    std::ofstream(work + "/labelry.dmg") << "image";
    ASSERT_EQ(std::system(("cd '" + work + "' && zip -q archive.zip labelry.dmg").c_str()), 0);
    Serve("labelrymaci.zip", ReadAll(work + "/archive.zip"));
    snprintf(request.programKey, sizeof request.programKey, "Labelry");
    EXPECT_EQ(InstallRelatedProgram(monitor, request), 2);
    EXPECT_FALSE(std::filesystem::exists(Entry("labelry")));
    // Nor can the image itself be mounted: the step says so and makes no folder.
    LDiskImageMount mount;
    std::string image = work + "/labelry.dmg";
    // A failed mount still records which image was asked for, while the folder and the mount point
    // stay empty, so a caller can tell that there is nothing to unmount.
    EXPECT_FALSE(DiskImageMount(&mount, image.c_str()));
    EXPECT_EQ(mount.imagePath, image.c_str());
    EXPECT_STREQ(mount.mountFolder, "");
    EXPECT_STREQ(mount.mountPoint, "");
}

TEST_F(Companions, TheFirstFailureAsksForARetryAndTheSecondOpensTheManualPageOnce) {
    // Nothing served: every download fails.
    LPlainTaskMonitor monitor;
    // With "yes" to the retry, the first row is tried again and fails again, which leads to the
    // manual page. The second row fails too but brings neither another question nor another page,
    // so both counts stay at 1.
    g_answerRetry = true;
    EXPECT_EQ(InstallSelectedRelatedPrograms(monitor, 0x3, nullptr), 0);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(g_told, 1);
    ASSERT_EQ(installtest::g_opened.size(), 1u);
    // The one page opened belongs to the first row that failed, corbelle.
    EXPECT_NE(installtest::g_opened[0].find("jp/corbelle/index"), std::string::npos) << installtest::g_opened[0];

    // "スキップ": no retry, the manual page at once, still once per run.
    g_answerRetry = false;
    g_asked = g_told = 0;
    installtest::g_opened.clear();
    // The server still holds the requests of the first run, so only the difference belongs to this
    // one.
    size_t before = server->Requests().size();
    EXPECT_EQ(InstallSelectedRelatedPrograms(monitor, 0x3, nullptr), 0);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(installtest::g_opened.size(), 1u);
    // Two rows, two hosts, three addresses each, no retry.
    EXPECT_EQ(server->Requests().size() - before, 12u);
}

TEST_F(Companions, AHostThatNeverAnswersTheHandshakeFailsWithinTheConnectTimeOut) {
    testfakes::PeerOptions silent;
    silent.tls = true;
    silent.silentHandshake = true;
    silent.concurrent = true;  // every try is taken in and left unanswered
    testfakes::TestPeer peer([](testfakes::PeerConnection&) {}, silent, &pki);
    std::string silentHost = peer.HostSpec("localhost");
    // Starts from the hooks that SetUp installed and changes the hosts alone, so the counting
    // question and message functions stay in place.
    RelatedInstallHooks hooks = RelatedInstallGetHooks();
    hooks.hosts[0] = hooks.hosts[1] = silentHost.c_str();
    RelatedInstallSetHooks(hooks);
    ProgramDownloadHooks downloads;
    // Keeps the test short: six tries at 200 ms each are given up after about 1.2 seconds.
    // g_answerRetry is false here, so no second round follows.
    downloads.connectTimeoutMs = 200;
    ProgramDownloadsSetHooks(downloads);
    LPlainTaskMonitor monitor;
    EXPECT_EQ(InstallSelectedRelatedPrograms(monitor, 0x1, nullptr), 0);
    // The default time-out is put back at once, so that the short one does not reach later tests.
    ProgramDownloadsSetHooks(ProgramDownloadHooks());
    // Each of the three addresses on both hosts was tried and given up; then the usual
    // question and the manual page.
    for (int i = 0; i < 500 && peer.Accepted() < 6; i++) usleep(10000);
    // The peer's count may lag behind the client, so the loop waits up to 500 times 10 ms, 5
    // seconds, for it. The test then asks for exactly 6: one row, two hosts, three addresses.
    EXPECT_EQ(peer.Accepted(), 6);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(installtest::g_opened.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Entry("corbelle")));
    peer.Stop();
}
