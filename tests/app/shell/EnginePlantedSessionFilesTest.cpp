// The running engine with a pipe, a sparse 2 GiB file, a symbolic link, a hard link to an
// invoice and a folder in its session folder, each named by a cookie: every request is
// answered as one without a session, the engine keeps answering and stops when told,
// and the invoice that a session's name was linked to keeps its bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "tests/app/shell/ServiceProcessSupport.h"

namespace {

using namespace servicetest;
using testsupport::ReadFile;

constexpr const char* kEmail = "owner@example.jp";
constexpr const char* kPassword = "secret1";

TEST(EnginePlantedSessionFiles, WhateverACookieNamesIsAnsweredAtOnceAndNothingElseIsWritten) {
    testsupport::ScopedUserHome home;
    std::string shared = MakeWebBusiness();
    ASSERT_TRUE(AddWebAdministrator(kEmail, kPassword));
    ASSERT_TRUE(PutRecord(shared, "Invoices", "1001", {{"Customer", "A社"}, {"Total", "5000"}}));
    const std::string invoice = shared + "/Invoices/1001.dat";
    const std::string before = ReadFile(invoice);
    const std::string sessions = shared + "/" + kSharedSessionFolderName + "/";
    mkdir(sessions.c_str(), 0700);
    struct Planted {
        const char* id;
        bool (*make)(const std::string& path, const std::string& invoice);
    } planted[] = {
        {"sPipe1", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"sBig1", [](const std::string& p, const std::string&) {
             return testsupport::WriteSparseFile(p, 2ull << 30, "user=owner%40example.jp&");
         }},
        {"sLink1", [](const std::string& p, const std::string& i) { return symlink(i.c_str(), p.c_str()) == 0; }},
        {"sHard1", [](const std::string& p, const std::string& i) { return link(i.c_str(), p.c_str()) == 0; }},
        {"sFolder1", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0; }},
    };
    for (const Planted& p : planted) ASSERT_TRUE(p.make(sessions + p.id + ".sess", invoice)) << p.id;

    int out = -1, err = -1;
    pid_t pid = SpawnService({"-service", "-manual", "-anyport"}, &out, &err);
    std::string seen;
    ASSERT_TRUE(pid > 0 && ReadUntil(out, "/logon\n", seen, kEngineStuckMs));
    int port = atoi(Between(seen, "http://127.0.0.1:", '/').c_str());
    // A page that reads its session and one that writes it (a new invoice takes a
    // working draft), for every planted name: each is answered as without a logon.
    for (const Planted& p : planted) {
        for (const char* target : {"invoicelist", "invoiceprop"}) {
            std::string reply = HttpExchange(port, HttpRequest("GET", target, p.id));
            EXPECT_EQ(0u, reply.rfind("HTTP/1.1 ", 0)) << p.id << " " << target << " was not answered";
            EXPECT_EQ(std::string::npos, reply.find("請求書一覧")) << p.id << " was taken for a logon";
        }
    }
    // The engine still answers, and a real logon still works from the same address.
    std::string reply = HttpExchange(port, HttpRequest("POST", "logon", "",
                                                       "101=" + Encoded(kEmail) + "&102=" + kPassword +
                                                           "&submit=" + Encoded("  ログイン  ")));
    std::string cookie = Between(reply, "orvanta_sess=", ';');
    EXPECT_FALSE(cookie.empty()) << reply.substr(0, 300);
    EXPECT_EQ(0u, HttpExchange(port, HttpRequest("GET", "invoicelist", cookie)).rfind("HTTP/1.1 200", 0));
    kill(pid, SIGTERM);
    EXPECT_EQ(0, WaitExit(pid, kEngineStuckMs));
    close(out);
    close(err);
    EXPECT_EQ(before, ReadFile(invoice));
    struct stat st;
    ASSERT_EQ(0, stat(invoice.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
}

}  // namespace
