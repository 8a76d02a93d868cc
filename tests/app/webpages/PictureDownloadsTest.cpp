// The logo and stamp downloads serve only pictures of the business's picture folder,
// whatever path a record names: absolute, climbing out with "..", a link out of the
// folder, a FIFO that would block a reader, a device. A path stored elsewhere by an
// older program finds its picture in the picture folder; a download writes nothing back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "WebSiteFixture.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"

namespace {

using webpagetest::Site;

const char kPicture[] = "\x89PNG picture bytes";
const char kSecret[] = "secret outside the picture folder";

struct Target {
    const char* record;
    const char* key;
    const char* page;
};
const Target kTargets[] = {
    {"Company", "LogoJpeg", "invoicelogo"},
    {"Invoice", "LeftStampPath", "invoicestamp?place=left"},
    {"Invoice", "MiddleStampPath", "invoicestamp?place=middle"},
    {"Invoice", "RightStampPath", "invoicestamp?place=right"},
};

TEST(PictureDownloads, NothingOutsideThePictureFolderIsServed) {
    Site site;
    LStringShortTemplate<char> imagesText;
    LSharedSubfolderPath("Images", imagesText);
    std::string images = imagesText.GetText();
    mkdir(images.c_str(), 0700);  // the shared folder may already hold it
    testsupport::TempDir outside;
    std::string secret = outside.Sub("secret.png");
    ASSERT_TRUE(testsupport::WriteFile(secret, kSecret));
    ASSERT_TRUE(testsupport::WriteFile(images + "/logo.png", kPicture));
    ASSERT_TRUE(testsupport::WriteFile(outside.Sub("logo.png"), kSecret));
    ASSERT_EQ(symlink(secret.c_str(), (images + "/link.png").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (images + "/zero.png").c_str()), 0);
    ASSERT_EQ(mkfifo((images + "/fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((images + "/folder.png").c_str(), 0700), 0);

    std::string viewToken;
    std::string viewer = site.LogOn("view@example.jp", viewToken);
    struct Case {
        std::string stored;
        bool served;  // the picture of the folder is sent
    } const cases[] = {
        {images + "/logo.png", true},
        {"/etc/passwd", false},
        {secret, false},
        {images + "/../secret.png", false},
        {images + "/..", false},
        {"../../../../etc/passwd", false},
        {images + "/link.png", false},
        {images + "/zero.png", false},
        {"/dev/zero", false},
        {images + "/fifo.png", false},
        {images + "/folder.png", false},
        // Stored by an older program elsewhere: the copy in the folder is served, never
        // the file the record named.
        {outside.Sub("logo.png"), true},
        {"C:\\Pictures\\logo.png", true},
        {"logo.png", true},
    };
    for (const Target& target : kTargets) {
        if (strcmp(target.record, "Invoice") == 0) site.Set("Misc", "Invoice", "StampsEnabled", "1");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(target.page) + " naming " + c.stored);
            site.Set("Misc", target.record, target.key, c.stored.c_str());
            for (const std::string& session : {site.cookie, viewer}) {
                std::string reply = site.Send("GET", target.page, "", session);
                std::string body = Site::Body(reply);
                EXPECT_EQ(body.find("secret"), std::string::npos);
                EXPECT_EQ(body.find("root:"), std::string::npos);
                if (c.served) EXPECT_EQ(body, kPicture);
                else EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << reply.substr(0, 60);
            }
            EXPECT_EQ(site.Get("Misc", target.record, target.key), c.stored) << "a download writes nothing";
        }
        site.Set("Misc", target.record, target.key, "");
    }
}

}  // namespace
