// A business whose folder was open to everyone when the program started, made private
// while it runs: from the options' web access page, from that page reached from an
// invoice window opened meanwhile, and from the question at the start. Without a restart an invoice is
// recorded and another kept as a draft, both stored and listed, as after a restart. The
// data root open to everyone (Shared private) is refused as Shared is: nothing is read
// or written, an invoice window opened meanwhile says why it cannot record, and it
// records once the folders are made private from its own settings. Real keys and clicks
// through XTest on the program started by its launcher.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RecordValues.h"
#include "tests/app/desktop/BuiltProgram.h"

using namespace builtprogram;

namespace {

constexpr const char* kQuestionHeading = "データのフォルダが保護されていません";
constexpr const char* kOptionsTitle = "Orvantaの環境設定";

// A click at (x, y) of window, again while condition does not hold: one given before the
// window could take it goes nowhere.
bool ClickUntil(Window window, int x, int y, const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 10; attempt++) {
        ClickAt(window, x, y);
        if (WaitFor(condition, 5000)) return true;
    }
    return false;
}

void TypeText(const std::string& text) {
    for (char c : text) PressXKey(KeySym(static_cast<unsigned char>(c)));
}

// A click into the field at (x, y) of window, all its text chosen and text typed over
// it; then Tab, as a user leaves a field (a text area would take it as a character).
void ReplaceText(Window window, int x, int y, const std::string& text, bool thenTab = true) {
    ClickAt(window, x, y);
    PressXKey(XK_a, XK_Control_L);
    TypeText(text);
    if (thenTab) PressXKey(XK_Tab);
}

// The program's one shown window that is none of known (a box or a dialog over them);
// 0 while there is none, or more than one.
Window OtherWindow(pid_t pid, std::initializer_list<Window> known) {
    Window found = 0;
    int count = 0;
    for (Window w : OtherWindowsOf(pid, 0)) {
        if (std::find(known.begin(), known.end(), w) != known.end()) continue;
        found = w;
        count++;
    }
    return count == 1 ? found : 0;
}

// The program's shown box: a window without a title of its own (0: none).
Window UntitledWindow(pid_t pid) {
    for (Window w : OtherWindowsOf(pid, 0))
        if (TitleOf(w).empty() && IsShownOnScreen(w)) return w;
    return 0;
}

// A menu of the program's open on the screen: an override-redirect window taller than
// a tip's one line.
bool MenuShown(pid_t pid) {
    IgnoreGoneWindows ignore;
    Display* display = TheDisplay();
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !shown; i++) {
        XWindowAttributes a;
        shown = XGetWindowAttributes(display, children[i], &a) && a.override_redirect && a.map_state == IsViewable &&
                a.height >= 50 && ProcessOf(children[i]) == pid;
    }
    if (children) XFree(children);
    return shown;
}

// Every file below folder with its bytes, the program's log left out: its folder is the
// program's own, used as it stands while it is the user's alone.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string path = entry.path().string();
        if (entry.is_regular_file() && path.find("/Shared/Logs/") == std::string::npos)
            files[path] = testsupport::ReadFile(path);
    }
    return files;
}

// The files whose bytes differ, that came or that went between two looks.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after) {
        auto was = before.find(path);
        if (was == before.end() || was->second != bytes) changed.push_back(path);
    }
    for (const auto& [path, bytes] : before)
        if (!after.count(path)) changed.push_back(path);
    return changed;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Where the user makes the folders private.
enum class Entry {
    OptionsPage,     // 環境設定 (Ctrl+,), the web access page's 自分だけが使えるようにする
    InvoiceSettings,  // that page from an invoice window opened meanwhile (請求書の環境設定...)
    StartQuestion,   // the question at the start, answered 自分だけが使えるようにする
};

struct FoldersMadePrivate : DesktopProgram {
    const std::string root = program.home + "/data/Orvanta", shared = root + "/Shared";

    // A business the program set up at a first start, with a customer and an item of
    // the user's; then the program quit, the folder open made open to everyone and the
    // program started again: its question, which is the first window.
    Window StartRefused(const std::string& open) {
        Window window = StartFirst();
        if (!window) return 0;
        // The start's own writes are done once the automatic statements noted their day.
        if (!WaitFor([&] {
                return testsupport::ReadFile(shared + "/Misc/Company.dat").find("LastAutoStatement=") !=
                       std::string::npos;
            }, kLoadedMs))
            return 0;
        TypeControlKey(window, XK_q);
        if (WaitForExit(first, kLoadedMs) != 0) return 0;
        // No preview follows a plain recording: the switches the first start drew that
        // would show one, set off.
        std::string prefs = program.home + "/config/Orvanta/com.solquen.orvanta.prefs", kept;
        std::istringstream lines(testsupport::ReadFile(prefs));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Software/SVar=", 0) != 0) kept += line + "\n";
        if (!testsupport::WriteFile(prefs, kept + "Software/SVar=SFteoffHl0aoff\n")) return 0;
        testsupport::PutValue(shared.c_str(), "Customers", "ACME", "Name", "ACME");
        testsupport::PutValue(shared.c_str(), "Items", "PEN", "Description", "Pen");
        testsupport::PutValue(shared.c_str(), "Items", "PEN", "Value", "7800");
        if (chmod(open.c_str(), 0777) != 0) return 0;
        first = program.Start({});
        Window box = 0;
        WaitFor([&] { return (box = WindowTitled(kQuestionHeading)) != 0 && IsShownOnScreen(box); }, kLoadedMs);
        return box;
    }
    // The question answered by a click on 自分だけが使えるようにする (its rightmost
    // button) or 今はしない; the main window that follows.
    Window Answer(Window box, bool makePrivate) {
        std::vector<int> g = Geometry(box);
        int x = makePrivate ? g[2] - 40 : g[2] - 287;
        if (!ClickUntil(box, x, g[3] - 29, [&] { return !IsShownOnScreen(box); })) return 0;
        std::vector<Window> windows;
        WaitFor([&] { return (windows = MainWindowsOf(first)).size() == 1 && IsShownOnScreen(windows[0]); },
                kLoadedMs);
        return windows.size() == 1 ? windows[0] : 0;
    }
    // The options dialog open on any page: its web access page (fourth from the end of
    // the page list, which takes the keyboard from a click on its first row), the offer
    // there clicked and agreed to; true once folder is private.
    bool MakePrivateOnWebAccessPage(Window options, const std::string& folder) {
        FocusWindow(options);
        ClickAt(options, 40, 26);
        PressXKey(XK_End);
        for (int i = 0; i < 3; i++) PressXKey(XK_Up);
        // The offer stands at the page's top right; the page starts right of the list.
        Window offer = 0;
        if (!ClickUntil(options, 272 + 434 + 94, 38, [&] { return (offer = UntitledWindow(first)) != 0; })) return false;
        std::vector<int> g = Geometry(offer);
        ClickAt(offer, g[2] - 40, g[3] - 28);
        return WaitFor([&] { return ModeOf(folder) == 0700 && !IsShownOnScreen(offer); }, kLoadedMs);
    }
    // 新規請求書 from the File menu by its keys: the editor.
    Window OpenNewInvoice(Window window) {
        FocusWindow(window);
        PressXKey(XK_f, XK_Alt_L);
        PressXKey(XK_n);
        Window editor = 0;
        WaitFor([&] { return (editor = OtherWindow(first, {window})) != 0; }, kLoadedMs);
        return editor;
    }
    // The invoice typed as a user types it: the line through 品目を追加 (the item's code
    // fills in its name and price, 保存), the customer into its box and left with Tab,
    // and the date 2020/01/15.
    bool TypeInvoice(Window window, Window editor) {
        Window entry = 0;
        if (!ClickUntil(editor, 96, 423, [&] { return (entry = OtherWindow(first, {window, editor})) != 0; }))
            return false;
        bool added = false;
        for (int attempt = 0; attempt < 10 && !added; attempt++) {
            FocusWindow(entry);
            // The name and the price too, for an item that cannot be read (refused).
            ReplaceText(entry, 430, 57, "PEN");
            ReplaceText(entry, 520, 100, "Pen", false);
            ReplaceText(entry, 535, 184, "7800");
            ClickAt(entry, 664, 348);
            added = WaitFor([&] { return !IsShownOnScreen(entry); }, 5000);
        }
        if (!added) return false;
        ReplaceText(editor, 330, 61, "ACME");
        ReplaceText(editor, 840, 81, "2020/01/15");
        return true;
    }
    // 記録 clicked; the first recording of the business asks how to record (記録オプション),
    // answered 記録. Recorded, the editor goes (no preview follows: the test's settings
    // say so); not recorded, a box (untitled) says why, and comes back.
    Window ClickRecord(Window window, Window editor) {
        Window box = 0;
        auto done = [&] {
            for (Window w : OtherWindowsOf(first, window))
                if (w != editor && TitleOf(w).empty() && IsShownOnScreen(w)) box = w;
            return box != 0 || OtherWindowsOf(first, window).empty();
        };
        if (!ClickUntil(editor, 808, 589, [&] { return OtherWindow(first, {window, editor}) != 0 || done(); }))
            return 0;
        Window choice = 0;
        if (!WaitFor([&] { return (choice = WindowTitled("記録オプション")) != 0 || done(); }, kLoadedMs)) return 0;
        if (choice) ClickUntil(choice, 230, 85, [&] { return !IsShownOnScreen(choice); });
        WaitFor(done, kLoadedMs);
        return box;
    }
    bool RecordInvoice(Window window, Window editor) {
        return ClickRecord(window, editor) == 0 && OtherWindowsOf(first, window).empty();
    }
    // キャンセル, and 保存 in the question whether to keep the invoice as a draft.
    bool SaveDraft(Window window, Window editor) {
        Window question = 0;
        if (!ClickUntil(editor, 910, 589, [&] { return (question = OtherWindow(first, {window, editor})) != 0; }))
            return false;
        std::vector<int> g = Geometry(question);
        return ClickUntil(question, g[2] - 62, g[3] - 30, [&] { return OtherWindowsOf(first, window).empty(); });
    }
};

class FoldersMadePrivateFrom : public FoldersMadePrivate, public testing::WithParamInterface<Entry> {};

}  // namespace

// Shared open to everyone at the start, made private from param's place while the
// program runs: an invoice is recorded (the customer's balance moves) and a second one
// kept as a draft at once, and the invoice list shows both. From an invoice window
// opened while the folder was refused, that window records once it is private.
TEST_P(FoldersMadePrivateFrom, InvoicesAndDraftsAreStoredAtOnce) {
    Window box = StartRefused(shared);
    ASSERT_NE(box, 0u) << program.Log();
    Window window = Answer(box, GetParam() == Entry::StartQuestion);
    ASSERT_NE(window, 0u) << program.Log();
    if (GetParam() == Entry::StartQuestion) EXPECT_EQ(0700u, ModeOf(shared));

    Window options = 0, editor = 0;
    auto optionsShown = [&] { return (options = WindowTitled(kOptionsTitle)) != 0 && IsShownOnScreen(options); };
    if (GetParam() == Entry::OptionsPage) {
        TypeControlKey(window, XK_comma);
        ASSERT_TRUE(WaitFor(optionsShown, kLoadedMs)) << program.Log();
    } else if (GetParam() == Entry::InvoiceSettings) {
        // 請求書の環境設定..., at the editor's lower left.
        editor = OpenNewInvoice(window);
        ASSERT_NE(editor, 0u) << program.Log();
        ASSERT_TRUE(ClickUntil(editor, 94, 589, optionsShown)) << program.Log();
    }
    if (options) {
        std::map<std::string, std::string> misc = FilesBelow(shared + "/Misc");
        ASSERT_TRUE(MakePrivateOnWebAccessPage(options, shared)) << program.Log();
        // The page list follows the pages: the tax page takes the business's name for its
        // tax (消費税) in place of the 税率 of a business that could not be read.
        EXPECT_TRUE(WaitFor([&] {
            return bool(windowtest::MatchesGoldenX11Part(options, 16, 14, 248, 470, "OptionsPageListAfterMakingPrivate",
                                                         24, 0.0005));
        }, kLoadedMs));
        // 保存 with nothing typed writes nothing.
        std::vector<int> g = Geometry(options);
        ASSERT_TRUE(ClickUntil(options, g[2] - 80, g[3] - 35, [&] { return WindowTitled(kOptionsTitle) == 0; }));
        EXPECT_EQ(Changed(misc, FilesBelow(shared + "/Misc")), std::vector<std::string>{});
    }

    // The main window names the business it could not read at its start (its status bar),
    // read where the user sees it: an invoice window opened over it covers it until it goes
    // (with the recording, whose logo offer then narrows the bar's panes).
    auto statusNamesTheBusiness = [&](const char* golden) {
        return WaitFor([&] {
            return bool(windowtest::MatchesGoldenX11Part(window, 0, 530, 800, 30, golden, 24, 0.0005));
        }, kLoadedMs);
    };
    const bool statusCovered = editor != 0;
    if (options && !statusCovered) EXPECT_TRUE(statusNamesTheBusiness("MainWindowStatusAfterMakingPrivate"));
    if (!editor) editor = OpenNewInvoice(window);
    ASSERT_NE(editor, 0u) << program.Log();
    ASSERT_TRUE(TypeInvoice(window, editor));
    ASSERT_TRUE(RecordInvoice(window, editor)) << program.Log();
    if (statusCovered) EXPECT_TRUE(statusNamesTheBusiness("MainWindowStatusAfterRecording"));
    EXPECT_EQ(testsupport::GetValue(shared.c_str(), "Invoices", "10000", "Customer"), "ACME");
    EXPECT_EQ(testsupport::GetValue(shared.c_str(), "Invoices", "10000", "Total"), "8580");
    EXPECT_EQ(testsupport::GetValue(shared.c_str(), "Customers", "ACME", "Balance"), "8580");
    editor = OpenNewInvoice(window);
    ASSERT_NE(editor, 0u) << program.Log();
    ASSERT_TRUE(TypeInvoice(window, editor));
    ASSERT_TRUE(SaveDraft(window, editor)) << program.Log();
    EXPECT_EQ(testsupport::GetValue(shared.c_str(), "InvoicesDrafts", "DFT1", "Total"), "8580");

    // The invoice list shows the recorded invoice, and with both kinds chosen
    // (表示する書類's last choice, 全て, by keys in its menu) the draft too. The rows
    // alone: the period above them shows the day.
    FocusWindow(window);
    PressXKey(XK_f, XK_Alt_L);
    PressXKey(XK_l);
    Window list = 0;
    ASSERT_TRUE(WaitFor([&] { return (list = OtherWindow(first, {window})) != 0; }, kLoadedMs));
    auto rowsShown = [&](const char* golden) {
        return WaitFor([&] { return bool(windowtest::MatchesGoldenX11Part(list, 0, 130, 780, 60, golden)); },
                       kLoadedMs);
    };
    EXPECT_TRUE(rowsShown("InvoiceListRecordedAfterMakingPrivate"));
    ASSERT_TRUE(ClickUntil(list, 553, 108, [&] { return MenuShown(first); }));
    for (int i = 0; i < 3; i++) PressXKey(XK_Down);
    PressXKey(XK_Return);
    EXPECT_TRUE(rowsShown("InvoiceListBothAfterMakingPrivate"));
    CloseThenQuit(list, window);
}

// The data root open to everyone, Shared private: the question names the root and says
// its data is neither read nor written, and none is: the business's options and an
// invoice window filled meanwhile store nothing (every file below the root stays byte for
// byte) and say why in a box. Made private from that invoice window's settings, the
// root is the user's alone and the same window records at once.
TEST_F(FoldersMadePrivate, ADataRootOpenToEveryoneIsRefusedAsSharedIsUntilMadePrivate) {
    Window box = StartRefused(root);
    ASSERT_NE(box, 0u) << program.Log();
    const std::string why = "フォルダ " + root + " は他のユーザーも書き込めます（0777）";
    std::string asked = program.Log();
    EXPECT_NE(asked.find("このままではこれらのフォルダのデータを読み書きせず"), std::string::npos) << asked;
    EXPECT_NE(asked.find(why), std::string::npos) << asked;
    Window window = Answer(box, false);
    ASSERT_NE(window, 0u) << program.Log();
    const std::map<std::string, std::string> files = FilesBelow(root);

    // The business page, shown empty, with a contact typed: 保存 stores nothing and says so.
    Window options = 0;
    auto optionsShown = [&] { return (options = WindowTitled(kOptionsTitle)) != 0 && IsShownOnScreen(options); };
    TypeControlKey(window, XK_comma);
    ASSERT_TRUE(WaitFor(optionsShown, kLoadedMs)) << program.Log();
    ClickAt(options, 772, 224);
    TypeText("03-1234-5678");
    std::vector<int> g = Geometry(options);
    Window told = 0;
    ASSERT_TRUE(ClickUntil(options, g[2] - 80, g[3] - 35, [&] { return (told = UntitledWindow(first)) != 0; }));
    FocusWindow(told);
    PressXKey(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return WindowTitled(kOptionsTitle) == 0; }, kLoadedMs));

    // An invoice typed whole: 記録 records nothing, and a box and the log say why.
    Window editor = OpenNewInvoice(window);
    ASSERT_NE(editor, 0u) << program.Log();
    ASSERT_TRUE(TypeInvoice(window, editor));
    told = ClickRecord(window, editor);
    ASSERT_NE(told, 0u) << program.Log();
    std::string log = program.Log();
    EXPECT_NE(log.find(std::string("請求書を記録できませんでした。\n\n") + why), std::string::npos) << log;
    FocusWindow(told);
    PressXKey(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !IsShownOnScreen(told); }, kLoadedMs));
    EXPECT_EQ(Changed(files, FilesBelow(root)), std::vector<std::string>{});

    // 請求書の環境設定..., its web access page's offer agreed: the same window records.
    options = 0;
    ASSERT_TRUE(ClickUntil(editor, 94, 589, optionsShown)) << program.Log();
    ASSERT_TRUE(MakePrivateOnWebAccessPage(options, root)) << program.Log();
    g = Geometry(options);
    ASSERT_TRUE(ClickUntil(options, g[2] - 80, g[3] - 35, [&] { return WindowTitled(kOptionsTitle) == 0; }));
    ASSERT_TRUE(RecordInvoice(window, editor)) << program.Log();
    EXPECT_EQ(testsupport::GetValue(shared.c_str(), "Invoices", "10000", "Total"), "8580");
    TypeControlKey(window, XK_q);
    EXPECT_EQ(WaitForExit(first, kLoadedMs), 0);
    first = -1;
}

INSTANTIATE_TEST_SUITE_P(Entries, FoldersMadePrivateFrom,
                         testing::Values(Entry::OptionsPage, Entry::InvoiceSettings, Entry::StartQuestion),
                         [](const testing::TestParamInfo<Entry>& info) {
                             return info.param == Entry::OptionsPage        ? std::string("OptionsPage")
                                    : info.param == Entry::InvoiceSettings ? std::string("InvoiceSettings")
                                                                            : std::string("StartQuestion");
                         });
