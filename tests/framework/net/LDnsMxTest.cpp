// The mail-exchanger choice on hand-built DNS answers; no network.
#include "framework/net/LDnsMx.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A DNS answer: header, one question, then the given answer records.
class Answer {
public:
    // Writes the 12 header bytes: an id, the flags of a successful reply, one question and zero
    // answers. The question name therefore begins at offset 12, which the records point back to.
    explicit Answer(const std::string& domain) {
        bytes = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 0, 0, 0, 0, 0};
        questionName = static_cast<int>(bytes.size());
        Name(domain);
        Short(15);  // MX
        Short(1);   // IN
    }
    // The record data is a two-byte preference followed by the host name. With compressTail the
    // exchanger argument is ignored and the name is "mail" plus the question's domain, so a reader
    // has to follow the pointer to get the full host.
    void Mx(int preference, const std::string& exchanger, bool compressTail = false) {
        Record(15, [&] {
            Short(preference);
            if (compressTail) {
                // "mail" + pointer to the question's domain.
                bytes.push_back(4);
                for (char c : std::string("mail")) bytes.push_back(static_cast<unsigned char>(c));
                Short(0xC000 | questionName);
            } else {
                Name(exchanger);
            }
        });
    }
    void Cname(const std::string& target) {
        Record(5, [&] { Name(target); });
    }
    std::vector<unsigned char> bytes;

private:
    // The data length comes before the data but is known only after body has run, so two zero
    // bytes hold its place and are filled in afterwards. A body must only append, or the measured
    // length is wrong.
    template <typename Body>
    void Record(int type, Body body) {
        // Two set top bits mark a compression pointer; with the name at offset 12 this writes
        // 0xC00C.
        Short(0xC000 | questionName);
        Short(type);
        Short(1);
        // The time to live is a 32-bit field, written as a high half of 0 and a low half of 300.
        Short(0);
        Short(300);
        // Kept as an index because appending can move the vector's storage.
        size_t lengthAt = bytes.size();
        Short(0);
        size_t start = bytes.size();
        body();
        size_t length = bytes.size() - start;
        bytes[lengthAt] = static_cast<unsigned char>(length >> 8);
        bytes[lengthAt + 1] = static_cast<unsigned char>(length);
        // This is only the low byte of the count, enough for 255 records.
        bytes[7]++;  // answer count
    }
    // DNS numbers go high byte first.
    void Short(int v) {
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        bytes.push_back(static_cast<unsigned char>(v));
    }
    // Writes each label behind its length and closes with a zero: "mail.test" becomes 4 mail 4
    // test 0. Labels must stay below 64 characters, since larger length bytes collide with the
    // pointer mark.
    void Name(const std::string& name) {
        size_t at = 0;
        while (at < name.size()) {
            size_t dot = name.find('.', at);
            if (dot == std::string::npos) dot = name.size();
            bytes.push_back(static_cast<unsigned char>(dot - at));
            for (size_t i = at; i < dot; i++) bytes.push_back(static_cast<unsigned char>(name[i]));
            at = dot + 1;
        }
        bytes.push_back(0);
    }
    int questionName = 0;
};

// FakeQuery is a plain function and can reach its answer only through a global. Null makes the
// query fail.
Answer* gAnswer = nullptr;
int gQueries = 0;

int FakeQuery(const char* domain, int type, unsigned char* answer, int size) {
    // Counted before any refusal, so failed queries show up too.
    gQueries++;
    if (!gAnswer || type != 15) return -1;
    int n = static_cast<int>(gAnswer->bytes.size()) < size ? static_cast<int>(gAnswer->bytes.size()) : size;
    memcpy(answer, gAnswer->bytes.data(), n);
    return n;
}

}  // namespace

// The lower preference comes later than 20 and must replace it. Of the two records at 10 the first
// one wins, and the CNAME record is passed over.
TEST(LDnsMx, LowestPreferenceWins) {
    Answer answer("example.test");
    answer.Cname("alias.example.test");
    answer.Mx(20, "backup.example.test");
    answer.Mx(10, "", true);
    answer.Mx(10, "second.example.test");
    char host[260];
    ASSERT_TRUE(LDnsBestMxHost(answer.bytes.data(), static_cast<int>(answer.bytes.size()), host));
    EXPECT_STREQ(host, "mail.example.test");
}

TEST(LDnsMx, MalformedOrEmptyAnswers) {
    Answer none("example.test");
    none.Cname("alias.example.test");
    char host[260];
    EXPECT_FALSE(LDnsBestMxHost(none.bytes.data(), static_cast<int>(none.bytes.size()), host));
    Answer cut("example.test");
    // The last five bytes are the letters of "test" and the closing zero, so cutting them leaves a
    // label length of 4 with nothing behind it. The length of 3 further down does not even cover
    // the header.
    cut.Mx(10, "mx.example.test");
    // An answer cut inside its record must not be read beyond its end.
    EXPECT_FALSE(LDnsBestMxHost(cut.bytes.data(), static_cast<int>(cut.bytes.size()) - 5, host));
    EXPECT_FALSE(LDnsBestMxHost(cut.bytes.data(), 3, host));
}

TEST(LDnsMx, LookupUsesTheExchangerOrTheDomain) {
    LDnsSetQueryFunction(FakeQuery);
    Answer answer("mail.test");
    answer.Mx(5, "localhost");
    gAnswer = &answer;
    struct sockaddr_in address;
    LDnsLookupMx(&address, "mail.test");
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(ntohs(address.sin_port), 25);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

    gAnswer = nullptr;  // the query fails: the domain itself
    // A numeric address, so the fallback to the domain itself can be checked without a name
    // server.
    LDnsLookupMx(&address, "127.0.0.2");
    EXPECT_EQ(ntohs(address.sin_port), 25);
    EXPECT_EQ(address.sin_addr.s_addr, inet_addr("127.0.0.2"));

    int before = gQueries;
    LDnsLookupMx(&address, "127.0.0.3:2525");
    EXPECT_EQ(gQueries, before);  // a named port makes no query
    EXPECT_EQ(ntohs(address.sin_port), 2525);
    EXPECT_EQ(address.sin_addr.s_addr, inet_addr("127.0.0.3"));
    // The query function stays set beyond this test, so the fake is taken out again.
    LDnsSetQueryFunction(nullptr);
}
