// What the list table writes: its bulk escapes give the formatter's bytes, and a long
// table sent while it is written reaches the client exactly as the whole page reads,
// on a closing connection and on a kept one.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "WebTestSupport.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebListTableText.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebResponse.h"

namespace {

TEST(LWebListTableText, EscapesReadAsTheFormatters) {
    const char* texts[] = {
        "",
        "plain ascii 123",
        "取引先 &<>\"' all five",
        "&&&",
        "ends with a quote'",
        "line\nbreak",
        "cr lf\r\nonce",
        "blank\n\nline",
        "three\n\n\nbreaks & more",
        "\nleading and trailing\r",
        "a <b>\r\r</b>\n",
        "/home/u/.local/share/Orvanta/ベンチ 株式会社?a=b&c=d%e+f~!_.-",
        "\x01\x7f\xff bytes",
    };
    for (const char* text : texts) {
        LStringLongTemplate<char> bulk, formatted;
        bulk.Append("x");
        formatted.Append("x");
        WebListAppendHtml(bulk, text);
        formatted.AppendFormat("%H", text);
        EXPECT_STREQ(bulk.GetText(), formatted.GetText()) << "HTML of " << text;
        bulk.SetText("x");
        formatted.SetText("x");
        WebListAppendUrl(bulk, text);
        formatted.AppendFormat("%U", text);
        EXPECT_STREQ(bulk.GetText(), formatted.GetText()) << "URL of " << text;
    }
}

// A page of one sorted table, long enough to go out in many parts when it streams.
class ListPage : public LWebResponse {
public:
    ListPage(LWebRequest& request, bool stream) : LWebResponse(request), streaming(stream) {}
    bool CheckAccess() override { return true; }
    void Build() override {
        LWebListTable table;
        table.SetSortFromRequest(request, 1, false);
        table.AddColumn("name", 40, kWebAlignLeft, true, "tip");
        table.AddColumn("amount", 40, kWebAlignRight, true, nullptr);
        table.AddColumn("link", 20, kWebAlignCenter, false, nullptr);
        for (int i = 0; i < 3000; i++) {
            LWebNumericListRow* row = new LWebNumericListRow;
            row->AddNumericColumn(1);
            std::string name = "取引先 <" + std::to_string(i % 7) + "> & \"" + std::to_string(i) + "\"";
            row->AddTextCell(name.c_str(), name.c_str());
            std::string amount = std::to_string((i * 37) % 1000) + ".00";
            row->AddTextCell(amount.c_str(), amount.c_str());
            if (i % 5) row->AddIconLinkCell(("edit?id=" + std::to_string(i)).c_str(), "edit.gif", "編集");
            table.AddRow(row);
        }
        table.sendWhileWriting = streaming;
        table.Write(*this, 100, false);
        Write("<p>end");
    }
    bool streaming;
};

void ServeList(LWebRequest& request) {
    ListPage page(request, request.GetParam("stream")[0] == '1');
    page.Process();
}

TEST(LWebListTableSend, StreamedTableArrivesAsTheWholePage) {
    LWebRegistryReset();
    LWebRegisterHandler("list", ServeList, false);
    std::string whole;
    {
        // Without a client nothing is sent and the page keeps everything, streaming or not.
        LWebRequest request;
        ListPage page(request, true);
        page.Process();
        whole = page.output.GetText();
    }
    ASSERT_GT(whole.size(), 512u * 1024) << "the table must span several parts";
    ASSERT_NE(whole.find("<p>end"), std::string::npos);
    EXPECT_LT(whole.find(">999.00<"), whole.find(">0.00<")) << "sorted by amount, descending";
    size_t wholeHeadEnd = whole.find("\r\n\r\n") + 4;
    std::string wholeBody = whole.substr(wholeHeadEnd);
    const std::string kClose = "Connection: close\r\n";
    // The head as a kept connection gets it: without the close, with the framing and
    // encoding lines added at its end.
    std::string keptHead = whole.substr(0, wholeHeadEnd - 2);
    keptHead.erase(keptHead.find(kClose), kClose.size());
    webtest::Server server;
    ASSERT_NE(server.Port(), 0);
    for (const char* stream : {"1", "0"}) {
        SCOPED_TRACE(std::string("stream=") + stream);
        // A client that closes gets the page as written, ended by the close.
        std::string reply = webtest::Exchange(server.Port(), std::string("GET /list?stream=") + stream +
                                                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(reply.size(), whole.size());
        EXPECT_TRUE(reply == whole);
        // A client that keeps its connection is told where each reply ends (chunks while
        // the table streams, else the length), plain or compressed, and the connection
        // serves its next request.
        webtest::Client client(server.Port());
        ASSERT_TRUE(client.Connected());
        const std::string framing = stream[0] == '1' ? "Transfer-Encoding: chunked\r\n" : "Content-Length: ";
        for (const char* encoding : {"", "Accept-Encoding: gzip, deflate\r\n", ""}) {
            ASSERT_TRUE(client.Send(std::string("GET /list?stream=") + stream + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    encoding + "\r\n"));
            std::string got = client.ReadReply();
            size_t headEnd = got.find("\r\n\r\n");
            ASSERT_NE(headEnd, std::string::npos) << encoding;
            std::string head = got.substr(0, headEnd + 2), body = got.substr(headEnd + 4);
            EXPECT_EQ(head.find(kClose), std::string::npos) << encoding;
            EXPECT_EQ(head.find(keptHead), 0u) << encoding;
            EXPECT_NE(head.find(framing), std::string::npos) << encoding;
            if (*encoding) {
                EXPECT_NE(head.find("Content-Encoding: gzip\r\nVary: Accept-Encoding\r\n"), std::string::npos);
                EXPECT_LT(body.size(), wholeBody.size() / 4);
                body = webtest::Inflate(body);
            }
            EXPECT_EQ(body.size(), wholeBody.size()) << encoding;
            EXPECT_TRUE(body == wholeBody) << encoding;
        }
    }
    LWebRegistryReset();
}

}  // namespace
