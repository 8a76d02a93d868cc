// The form framework: the HTML of every control with hostile values, errors at their
// control, the submit flow and its replies, return addresses and the submit guard.
#include <gtest/gtest.h>

#include <string>

#include "WebPageTestSupport.h"
#include "framework/web/LWebDialog.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebSubmitGuard.h"

using webpagetest::BodyOf;
using webpagetest::Header;
using webpagetest::Param;
using webpagetest::Press;

namespace {

// The value starts with x and then carries both quote kinds, angle brackets and an ampersand. A
// raw copy in a single-quoted attribute would read value='x' and an escaped one value='x&#39;,
// which are the two forms the tests search for.
constexpr const char* kHostile = "x'\"><script>alert(1)</script>&";

// Captions and values pair up by index and each list ends with nullptr. Extra has no partner in
// kValues, so it must not become an option.
const char* const kCaptions[] = {"Alpha", "Beta <b>", "Gamma", "Extra", nullptr};
const char* const kValues[] = {"a", "ABC", "c'\"", nullptr};

// Exercises every writer; Submit reports what it read back.
class EveryControlDialog : public LWebDialog {
public:
    explicit EveryControlDialog(LWebRequest& request) : LWebDialog(request, 0) { SetTitle("Test <form>"); }
    bool CheckAccess() override { return true; }
    void Load() override {
        // Only empty ids are filled, so a value that came with the request is kept. Id 110 has no
        // control of its own; Build passes its value to the hidden field hid.
        for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 110})
            if (!*GetValue(id)) SetValue(id, kHostile);
        // Written in lower case on purpose: the option holds ABC and the form test expects it to
        // be selected, so the match must ignore case.
        SetSelectText(111, "abc");
        SetRadio(302, true);
        SetControlTitle(101, kHostile);
        if (loadError) SetError(102, "Bad \"value\"\nsecond <line>");
    }
    // The order of calls is the order in the page, and the error test relies on control 101
    // standing before 102. The expected HTML is written against these ids and arguments, so a
    // change here needs the same change there.
    void Build() override {
        AddTextField(101, "Text <1>", 20);
        AddPasswordField(102, "Pass", 20);
        AddEmailField(103, "Mail", 20);
        AddReadOnlyField(104, "Read", 20);
        AddDateField(105, "Date");
        AddTextArea(106, "Area", 3, 0);
        // The last argument differs from the text area above to cover both outcomes: 0 writes no
        // cols attribute, 40 writes cols=40.
        AddTextArea(107, "Area2", 3, 40);
        AddReadOnlyTextArea(108, 2);
        AddCheckBox(109, "Check", true);
        BeginGroup("Group <g>");
        // Both radios come out under the one name rbg3 with their id as value, so a request
        // carries a single parameter for the group, such as rbg3=302.
        AddRadio(301, "One", false, false, true);
        AddRadio(302, "Two", false, false, true);
        EndGroup();
        AddHiddenField("hid", GetValue(110));
        AddHiddenIntField("n", 7);
        AddSpacer(1.5);
        AddSelect(111, "Select", kCaptions, kValues, true, "");
        AddLink(112, "javascript:alert(1)'", kHostile);
        AddStaticText(kHostile);
        AddBoldText(kHostile);
    }
    // Covers the ways a submit can end: an error on control 101 with false, a redirect of its own,
    // or plain success, after which the reply goes to the onok address.
    bool Submit() override {
        if (failWith) {
            SetError(101, failWith);
            return false;
        }
        if (redirectItself) Redirect("elsewhere");
        char select[kShortTextSize];
        GetSelectText(111, select);
        // The parts are joined in a fixed order, for example a&b <c>|line1, a line feed,
        // line2|ABC|302. The select part is the text behind the $ of the posted 1$ABC.
        seen = std::string(GetValue(101)) + "|" + GetValue(106) + "|" + select + "|" + (IsRadioChecked(302) ? "302" : "-");
        return true;
    }
    // This and the two switches below are read while Process runs, so a test has to set them
    // between constructing the dialog and calling Process.
    bool loadError = false;
    const char* failWith = nullptr;
    bool redirectItself = false;
    // Filled only at the end of a successful Submit. An empty string therefore tells a test that
    // Submit was not reached or returned early with an error.
    std::string seen;
};

// Each test gets a new fixture, so parameters set on request do not reach the next test. The
// environment is declared first, so it is built before the request and destroyed after it.
class DialogTest : public ::testing::Test {
protected:
    webpagetest::PageEnvironment env;
    LWebRequest request;
};

TEST_F(DialogTest, FormEscapesHostileValuesInEveryControl) {
    strcpy(request.path, "testform");
    EveryControlDialog dialog(request);
    dialog.Process();
    std::string html = dialog.output.GetText();
    // The page has script tags of its own, so the search includes the alert that only the hostile
    // value brings.
    EXPECT_EQ(html.find("<script>alert"), std::string::npos) << html;
    EXPECT_EQ(html.find("javascript:alert(1)'"), std::string::npos);
    // Attributes are single-quoted: no raw quote from a value may close one.
    EXPECT_EQ(html.find("value='x'"), std::string::npos);
    EXPECT_NE(html.find("<title>Orvanta - Test &lt;form&gt;</title>"), std::string::npos);
    // These are fragments, searched one by one without regard to order, and several stop in the
    // middle of a value. The two option literals have no comma between them and form one string,
    // which also proves that Gamma is the last option. Option values are index$value, so ABC at
    // index 1 becomes 1$ABC.
    const char* expected[] = {
        "<label for=101>Text &lt;1&gt;</label></td><td><input id=101 name=101 type=text value='x&#39;&quot;&gt;&lt;script&gt;",
        "name=102 type=password value='x&#39;",
        "name=103 type=email value='x&#39;",
        "readonly size=20 style='background-color:#cccccc;'",
        "<input type=text name=105 id=105 value='x&#39;",
        "onclick='NewCalendar(event, 105)'><img src='cal.gif'",
        "<textarea name=106 id=106 rows=3 title='' style='overflow-y:auto'>x&#39;&quot;&gt;&lt;script&gt;",
        "rows=3 title='' cols=40 style='overflow-y:auto'>",
        "<textarea cols=100% readonly id=108 name=108 rows=2",
        "<input type=checkbox title='' id=109 name=109 onclick='enablectls()'>Check</label>",
        "<fieldset><legend>&nbsp;Group &lt;g&gt;&nbsp;</legend><table>",
        "<input type=radio title='' name=rbg3 id=301 value=301>One</label>",
        "<input type=radio title='' name=rbg3 id=302 value=302 checked>Two</label>",
        "<input name='hid' id='hid' type=hidden value='x&#39;",
        "<input name='n' id='n' type=hidden value=7>",
        "<tr><td height=24></td><td></td></tr>",
        "<option value='0$a'>Alpha</option><option value='1$ABC' selected>Beta &lt;b&gt;</option>"
        "<option value='2$c&#39;&quot;'>Gamma</option></select>",
        "<font size=-2><a id=112 name=112 href='javascript:alert(1)&#39;'",
        "<input type=submit name=submit value='  OK  ' id=54545",
        "id=54546 onclick='document.pressed=this.value'",
        "<input type=hidden name=submitdef value='  OK  '>",
        "<input type=hidden name=onok value='main'>",
        "<script type='text/javascript' src='ajax.js'></script>",
        "<script type='text/javascript' src='datepicker.js'></script>",
        "function CmSubmit()",
    };
    for (const char* part : expected) EXPECT_NE(html.find(part), std::string::npos) << part;
    // Options stop at the shorter list; the top OK button has no submitdef.
    EXPECT_EQ(html.find("Extra"), std::string::npos);
    // Equal first and last positions mean the text occurs no more than once; that it occurs at all
    // is proved by the list above.
    EXPECT_EQ(html.find("submitdef"), html.rfind("submitdef"));
    EXPECT_LT(html.find("id=54545"), html.find("submitdef"));
    // Each script file once, each inline script once.
    EXPECT_EQ(html.find("src='popup.js'"), html.rfind("src='popup.js'"));
    EXPECT_EQ(html.find("function DisableSubmits"), html.rfind("function DisableSubmits"));
}

TEST_F(DialogTest, ErrorSetInLoadIsShownAboveItsControl) {
    EveryControlDialog dialog(request);
    dialog.loadError = true;
    dialog.Process();
    std::string html = dialog.output.GetText();
    // In HTML the line feed of the message becomes a br tag, whereas the script reply to a failed
    // submit carries it as \x0A.
    size_t message = html.find("<font id=invalidTag color=#a00000>Bad &quot;value&quot;<br>second &lt;line&gt;</font>");
    size_t control = html.find("<label for=102>");
    // Stops the test here because npos is the largest size_t: with a missing message the later
    // check against label 101 would still pass.
    ASSERT_NE(message, std::string::npos) << html;
    EXPECT_LT(message, control);
    EXPECT_LT(html.find("<label for=101>"), message);
    EXPECT_NE(html.find("document.getElementById(102).focus()"), std::string::npos);
}

// Follows posted values through the dialog to Submit and the reply. The text area keeps its line
// feed, 1$ABC is read back as ABC, and rbg3=302 checks radio 302.
TEST_F(DialogTest, AjaxSubmitRoundTripsValues) {
    Press(request, "  OK  ");
    Param(request, "101", "a&b <c>");
    Param(request, "106", "line1\nline2");
    Param(request, "111", "1$ABC");
    Param(request, "rbg3", "302");
    Param(request, "onok", "invoice?id=3");
    EveryControlDialog dialog(request);
    dialog.Process();
    EXPECT_EQ(dialog.seen, "a&b <c>|line1\nline2|ABC|302");
    std::string reply = dialog.output.GetText();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(reply.find("Content-Type: text/plain"), std::string::npos);
    EXPECT_EQ(BodyOf(reply), "window.location = 'invoice?id=3';\n");
}

TEST_F(DialogTest, SubmitErrorWithQuoteAndLineFeedTravelsEscaped) {
    // The press arrives under submitdef, the name of the hidden field that the form fills with the
    // same OK caption, and must lead to Submit just as the button's own name does.
    Press(request, "  OK  ", "submitdef");
    EveryControlDialog dialog(request);
    dialog.failWith = "He said \"no\"\nthen '</script>' \\ left";
    dialog.Process();
    std::string body = BodyOf(dialog.output.GetText());
    // The doubled backslashes are C++ spelling; the reply holds \x22 and the like. Quotes, angle
    // brackets, the backslash and the line feed are all replaced, so the message can neither end
    // the string literal nor close a script element.
    EXPECT_NE(body.find("var lines = \"He said \\x22no\\x22\\x0Athen \\x27\\x3C/script\\x3E\\x27 \\x5C left\".split"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("document.getElementById(\"101\")"), std::string::npos);
    EXPECT_NE(body.find("createTextNode"), std::string::npos);
    // The first line feed of the whole body must be the one right after the focus call. A raw line
    // feed from the message would come earlier and move the left side.
    EXPECT_EQ(body.find('\n'), body.find("invalidControl.focus();}\n") + strlen("invalidControl.focus();}"));
    EXPECT_EQ(body.substr(body.size() - strlen("DisableSubmits(false)")), "DisableSubmits(false)");
}

TEST_F(DialogTest, ReturnAddressesStayInsideTheApplication) {
    struct Case {
        const char* onok;
        const char* expected;
    };
    // The first three pass unchanged, including a colon behind the question mark. A scheme, a
    // leading double slash or backslash, a line break, a space, a quote or an empty value gives
    // main instead.
    const Case cases[] = {
        {"main", "main"},
        {"invoice?id=3", "invoice?id=3"},
        {"list?x=a:b", "list?x=a:b"},
        {"javascript:alert(1)", "main"},
        {"JavaScript:alert(1)", "main"},
        {"//evil.example/x", "main"},
        {"/\\evil", "main"},
        {"\\\\evil", "main"},
        {"http://evil.example/", "main"},
        {"main\r\nSet-Cookie: x=1", "main"},
        {"ma in", "main"},
        {"x'; alert(1); '", "main"},
        {"", "main"},
    };
    // Each address is tried twice, posted with a submit and given when the form is opened. The
    // posted one comes from the client again, so a check made only while showing the form would
    // not cover it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onok);
        LWebRequest submit;
        Press(submit, "  OK  ");
        Param(submit, "onok", c.onok);
        EveryControlDialog dialog(submit);
        dialog.Process();
        EXPECT_EQ(BodyOf(dialog.output.GetText()), std::string("window.location = '") + c.expected + "';\n");

        LWebRequest form;
        Param(form, "onok", c.onok);
        EveryControlDialog shown(form);
        shown.Process();
        EXPECT_NE(std::string(shown.output.GetText()).find(std::string("name=onok value='") + c.expected + "'"),
                  std::string::npos);
    }
}

// Each block has a request of its own, because the pressed button and the addresses are parameters
// that would carry over to the next case.
TEST_F(DialogTest, ButtonsAndSubmitFlow) {
    {
        // Cancel goes to oncancel; an unknown button gets an empty script.
        LWebRequest cancel;
        Press(cancel, "キャンセル");
        Param(cancel, "oncancel", "list");
        EveryControlDialog dialog(cancel);
        dialog.Process();
        EXPECT_EQ(BodyOf(dialog.output.GetText()), "window.location = 'list';\n");
    }
    {
        LWebRequest unknown;
        Press(unknown, "nothing");
        EveryControlDialog dialog(unknown);
        dialog.Process();
        EXPECT_EQ(BodyOf(dialog.output.GetText()), "");
        EXPECT_TRUE(dialog.seen.empty());
    }
    {
        // A Submit that redirects itself is not redirected a second time.
        LWebRequest own;
        Press(own, "  OK  ");
        EveryControlDialog dialog(own);
        dialog.redirectItself = true;
        dialog.Process();
        // The body is compared whole, so a second redirect to the default main would show up here.
        EXPECT_EQ(BodyOf(dialog.output.GetText()), "window.location = 'elsewhere';\n");
    }
    {
        // An extra button matches without case and goes to its url; its confirm question
        // is escaped for the script inside the attribute.
        LWebRequest extra;
        Press(extra, "delete");
        EveryControlDialog dialog(extra);
        // Extra buttons belong to the dialog object, so the one that handles the submit must add
        // the button before Process just like the one that shows the form.
        dialog.AddConfirmButton("Delete", "deleted", "Really \"delete\" 'it'?");
        dialog.Process();
        EXPECT_EQ(BodyOf(dialog.output.GetText()), "window.location = 'deleted';\n");
        LWebRequest form;
        EveryControlDialog shown(form);
        shown.AddConfirmButton("Delete", "deleted", "Really \"delete\" 'it'?");
        shown.Process();
        // One onclick on the button: a second one would be ignored and the question never asked.
        std::string html = shown.output.GetText();
        size_t at = html.find("value='Delete'");
        ASSERT_NE(at, std::string::npos);
        // Takes the text from the value up to the next closing bracket. That is the end of the tag
        // only as long as the onclick text holds no raw closing bracket.
        std::string tag = html.substr(at, html.find('>', at) - at);
        // The question sits in a single-quoted script string inside a double-quoted attribute, so
        // both quote kinds must be escaped. The return passes the answer on: a refused question
        // gives false, which stops the submit.
        EXPECT_NE(tag.find("onclick=\"document.pressed=this.value;return window.confirm('Really \\x22delete\\x22 "
                           "\\x27it\\x27?');\""),
                  std::string::npos) << tag;
        EXPECT_EQ(tag.find("onclick="), tag.rfind("onclick=")) << tag;
    }
}

TEST_F(DialogTest, ValuesRadiosAndSelectTexts) {
    EveryControlDialog dialog(request);
    dialog.SetRadio(301, true);
    dialog.SetRadio(302, true);
    // Clearing 301 must not clear the group: rbg3 already holds 302, since checking the second
    // radio replaced the first.
    dialog.SetRadio(301, false);
    EXPECT_FALSE(dialog.IsRadioChecked(301));
    EXPECT_TRUE(dialog.IsRadioChecked(302));
    EXPECT_STREQ(request.GetParam("rbg3"), "302");
    // The number is what stands before the first $ and the text is all that follows it, so
    // 3$name$x gives 3 and name$x. A value without $ has no text part, as the next case shows.
    dialog.SetValue(5, "3$name$x");
    EXPECT_EQ(dialog.GetIntValue(5), 3);
    char text[kShortTextSize];
    dialog.GetSelectText(5, text);
    EXPECT_STREQ(text, "name$x");
    dialog.SetValue(6, "plain");
    dialog.GetSelectText(6, text);
    EXPECT_STREQ(text, "");
    dialog.SetValue(7, "  padded  ");
    dialog.GetValueTrimmed(7, text);
    EXPECT_STREQ(text, "padded");
    LStringLongTemplate<char> longText;
    dialog.GetValueLongTrimmed(7, longText);
    EXPECT_STREQ(longText.GetText(), " padded");
    // Id 8 was never set, so the fallback is returned.
    EXPECT_STREQ(dialog.GetValueOr(8, "none"), "none");
}

// With a session, a submit needs the session's token. The form must carry that token, and Submit
// may run only when it comes back unchanged; otherwise the reply is 403.
TEST_F(DialogTest, SubmitWithSessionNeedsItsToken) {
    ASSERT_TRUE(request.session.CreateNew(false));
    ASSERT_TRUE(LWebSessionNewToken(request));
    std::string token = request.session.GetValue(kWebTokenName);
    ASSERT_EQ(token.size(), size_t(kWebTokenLetters));
    {
        LWebRequest& form = request;
        EveryControlDialog shown(form);
        shown.Process();
        EXPECT_NE(std::string(shown.output.GetText()).find("name=csrftoken value='" + token + "'"), std::string::npos);
    }
    // The empty entry stands for a request without the parameter. The right token has to stay
    // last, because the GET case after the loop reuses the parameters left by the final round.
    for (const char* given : {"", "wrong", token.c_str()}) {
        SCOPED_TRACE(given);
        // Removes the button and token of the previous round; the session and its token stay in
        // place.
        request.parameters.Clear();
        Press(request, "  OK  ");
        if (*given) Param(request, kWebTokenName, given);
        EveryControlDialog dialog(request);
        dialog.Process();
        bool right = token == given;
        EXPECT_EQ(dialog.seen.empty(), !right);
        EXPECT_EQ(std::string(dialog.output.GetText()).rfind(right ? "HTTP/1.1 200" : "HTTP/1.1 403", 0), 0u);
    }
    // The right token in a GET (a link, an image) still changes nothing.
    request.method = kWebMethodGet;
    EveryControlDialog viaGet(request);
    viaGet.Process();
    EXPECT_TRUE(viaGet.seen.empty());
    EXPECT_EQ(std::string(viaGet.output.GetText()).rfind("HTTP/1.1 403", 0), 0u);
    request.session.End();
}

// Without a session there is no token to compare, so the decision rests on the request headers. A
// request with neither header is allowed; a foreign or null Origin, or a fetch site of cross-site
// or even same-site, is refused.
TEST_F(DialogTest, SubmitWithoutSessionRefusesOtherSites) {
    struct Case {
        const char* origin;
        const char* fetchSite;
        bool allowed;
    };
    const Case cases[] = {
        {nullptr, nullptr, true},
        {"http://127.0.0.1:1096", "same-origin", true},
        {"http://evil.example", nullptr, false},
        {nullptr, "cross-site", false},
        {nullptr, "same-site", false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases) {
        LWebRequest post;
        post.method = kWebMethodPost;
        // This is the host and port of the one Origin in the table that is accepted.
        Header(post, "Host", "127.0.0.1:1096");
        if (c.origin) Header(post, "Origin", c.origin);
        if (c.fetchSite) Header(post, "Sec-Fetch-Site", c.fetchSite);
        EXPECT_EQ(LWebSubmitAllowed(post), c.allowed) << (c.origin ? c.origin : "-") << (c.fetchSite ? c.fetchSite : "-");
    }
}

// Needs both parameters: with MainControlId the event of that control is answered with an empty
// body, while isComAJAX alone still gets the whole form.
TEST_F(DialogTest, AjaxControlEventGetsHeaderAndEmptyBody) {
    Param(request, "isComAJAX", "1");
    Param(request, "MainControlId", "105");
    EveryControlDialog dialog(request);
    dialog.Process();
    EXPECT_EQ(BodyOf(dialog.output.GetText()), "");
    LWebRequest plain;
    Param(plain, "isComAJAX", "1");
    EveryControlDialog shown(plain);
    shown.Process();
    EXPECT_NE(std::string(shown.output.GetText()).find("<form id=dialogform"), std::string::npos);
}

// The iPhone in the User-Agent switches the layout: a viewport tag appears, the header table is
// dropped and the container takes the full width.
TEST_F(DialogTest, PhoneGetsViewportAndNoHeaderTable) {
    Header(request, "User-Agent", "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)");
    EveryControlDialog dialog(request);
    dialog.Process();
    std::string html = dialog.output.GetText();
    EXPECT_NE(html.find("<meta name='viewport' content='width=device-width'>"), std::string::npos);
    EXPECT_EQ(html.find("headertable"), std::string::npos);
    EXPECT_NE(html.find("<div id=dialogcontainer style='width:100%;'>"), std::string::npos);
}

TEST(WebEscapeTest, ScriptEscapeLeavesNothingThatEndsAString) {
    LStringLongTemplate<char> out;
    // The three bytes before the i are U+2028 in UTF-8, which older JavaScript treats as a line
    // end inside a string. The letter after them must not be a hex digit, or C++ would read it as
    // part of the last escape.
    LWebScriptEscape(out, "a'b\"c\\d<e>f&g\nh\xE2\x80\xA8i");
    EXPECT_STREQ(out.GetText(), "a\\x27b\\x22c\\x5Cd\\x3Ce\\x3Ef\\x26g\\x0Ah\\u2028i");
    LStringShortTemplate<char> path;
    LWebRefererPath("http://host:1096/invoice?id=1", "host:1096", path);
    EXPECT_STREQ(path, "invoice?id=1");
    // The buffer still holds the path from the call above, so the empty result also proves that a
    // Referer from another host overwrites it.
    LWebRefererPath("http://evil/invoice", "host:1096", path);
    EXPECT_STREQ(path, "");
}

}  // namespace
