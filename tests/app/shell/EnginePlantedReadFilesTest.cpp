// The running engine with a pipe, a sparse 2 GiB file, a symbolic link to a file outside,
// a hard link to an invoice and a folder at each name its pages read outside the record
// store's documents: the template's picture, the company logo and a stamp that the PDF
// download draws, and a working draft of the invoice list and editor. A sound file at the
// name shows that the page reads it; anything else is answered without it, the engine
// keeps answering and stops when told, and neither the file outside nor the invoice
// changes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/DataFolderSnapshot.h"
#include "support/PlantedFiles.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A PNG of 2 by 2 red pixels.
const std::string kPicture(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00"
    "\x00\x10IDAT\x78\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\x10\x0a\x00\x1f\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00\x00\x00IEND"
    "\xae\x42\x60\x82",
    73);

std::string Body(const std::string& reply) {
    size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "" : reply.substr(at + 4);
}

// The pictures of a PDF as pdfimages lists them; -1 when the bytes are no PDF.
int PdfPictures(const std::string& pdf) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("download.pdf");
    if (pdf.rfind("%PDF", 0) != 0 || !WriteFile(path, pdf)) return -1;
    FILE* list = popen(("pdfimages -list '" + path + "' 2>/dev/null").c_str(), "r");
    if (!list) return -1;
    int lines = 0;
    for (int c; (c = fgetc(list)) != EOF;) lines += c == '\n';
    return pclose(list) == 0 ? lines - 2 : -1;  // below a heading of two lines
}

struct Name {
    const char* relative;  // in the data folder
    std::string sound;
    // Asks the pages that read the name, each of which must answer; whether they showed
    // the sound file.
    std::function<bool(LoggedOnEngine& engine)> shown;
};

std::string Answered(LoggedOnEngine& engine, const std::string& target) {
    std::string reply = engine.Send("GET", target);
    EXPECT_EQ(0u, reply.rfind("HTTP/1.1 ", 0)) << target << " was not answered";
    EXPECT_NE(0u, reply.rfind("HTTP/1.1 5", 0)) << target << "\n" << reply.substr(0, 300);
    return reply;
}

// The invoice's PDF download: a PDF whatever lies at the picture's name, with the picture
// only when it is one.
bool PdfShowsPicture(LoggedOnEngine& engine) {
    int pictures = PdfPictures(Body(Answered(engine, "generatepdf?type=1&key=1001&name=x")));
    EXPECT_GE(pictures, 0) << "the download is no PDF";
    return pictures > 0;
}

bool PictureServed(LoggedOnEngine& engine, const std::string& target) {
    return Body(Answered(engine, target)) == kPicture;
}

const std::string kDraft = "Customer=%E4%B8%8B%E6%9B%B8%E3%81%8D%E5%95%86%E5%BA%97&Total=777&Date=2026-12-01";  // 下書き商店

}  // namespace

TEST(EnginePlantedReadFiles, WhateverLiesAtANamePagesReadIsAnsweredAndNothingOutsideIsWritten) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kTestAdminEmail, kTestAdminPassword));
    ASSERT_TRUE(PutRecord(shared, "Invoices", "1001", {{"Customer", "A社"}, {"Total", "5000"}, {"Date", "2026-12-01"}}));
    const std::string images = shared + "/Images", templates = shared + "/Templates";
    ASSERT_TRUE(PutRecord(shared, "Misc", "Company", {{"LogoJpeg", (images + "/logo.png").c_str()}}));
    ASSERT_TRUE(PutRecord(shared, "Misc", "Invoice",
                          {{"StampsEnabled", "1"}, {"LeftStampEnabled", "1"},
                           {"LeftStampPath", (images + "/stamp.png").c_str()}}));
    ASSERT_TRUE(PutRecord(shared, "Misc", "InvoiceStyle",
                          {{"Images", "1"}, {"Image1", "page.png"}, {"Image1x", "1"}, {"Image1y", "1"},
                           {"Image1w", "0.5"}, {"Image1h", "0.5"}, {"Image1z", "3"}}));
    for (const std::string& folder : {images, templates, shared + "/InvoicesDrafts"}) mkdir(folder.c_str(), 0700);
    const std::string invoice = shared + "/Invoices/1001.dat";
    const std::string invoiceBytes = ReadFile(invoice);

    const Name names[] = {
        {"Templates/page.png", kPicture, PdfShowsPicture},
        {"Images/logo.png", kPicture,
         [](LoggedOnEngine& e) {
             bool served = PictureServed(e, "invoicelogo");
             return PdfShowsPicture(e) && served;
         }},
        {"Images/stamp.png", kPicture,
         [](LoggedOnEngine& e) {
             bool served = PictureServed(e, "invoicestamp?place=left");
             return PdfShowsPicture(e) && served;
         }},
        // A new invoice takes a working draft of its own beside it.
        {"InvoicesDrafts/DFT5.dat", kDraft,
         [](LoggedOnEngine& e) {
             Answered(e, "invoiceprop");
             bool listed = Answered(e, "invoicelist?type=all").find("下書き商店") != std::string::npos;
             return Answered(e, "invoiceprop?id=DFT5").find("下書き商店") != std::string::npos && listed;
         }},
    };
    testsupport::TempDir outside;
    for (size_t n = 0; n < std::size(names); n++) ASSERT_TRUE(WriteFile(outside.Sub(std::to_string(n)), names[n].sound));
    const testsupport::FolderSnapshot outsideBefore = testsupport::TakeFolderSnapshot(outside.Path());

    LoggedOnEngine engine;
    ASSERT_TRUE(engine.Start());
    for (size_t n = 0; n < std::size(names); n++) {
        const std::string path = shared + "/" + names[n].relative;
        for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
            SCOPED_TRACE(std::string(names[n].relative) + ": " + kind.what);
            ASSERT_TRUE(kind.make(path, names[n].sound, outside.Sub(std::to_string(n)), invoice));
            EXPECT_EQ(kind.sound, names[n].shown(engine));
            ASSERT_EQ(0, remove(path.c_str()));
        }
    }
    // The engine still answers, and stops when told.
    EXPECT_EQ(0u, engine.Send("GET", "invoicelist").rfind("HTTP/1.1 200", 0));
    EXPECT_EQ(0, engine.Stop());
    EXPECT_EQ(invoiceBytes, ReadFile(invoice));
    EXPECT_EQ(std::vector<std::string>{}, testsupport::FolderChanges(outsideBefore, testsupport::TakeFolderSnapshot(outside.Path())));
}
