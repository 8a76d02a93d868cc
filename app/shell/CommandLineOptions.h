#pragma once
// The command line that a second start or the command-line service hands to the
// running instance: "--createinvoice <file>", "--createorder <file>" and
// "--deleteimportfile". Main thread.

// What the options act on: the running instance's main window and active business.
class CommandLineHost {
public:
    virtual ~CommandLineHost() = default;
    // Every miniaturised window restored, the main window and the application in front.
    virtual void BringApplicationToFront() = 0;
    // ImportInvoicesFromXml / ImportOrdersFromXml on the active business; true when
    // every document of the file was recorded.
    virtual bool ImportInvoices(const char* path) = 0;
    virtual bool ImportOrders(const char* path) = 0;
    // The record-list and explorer-bar states after an import.
    virtual void UpdateStates() = 0;
};

constexpr int kCommandLineReplySize = 260;
// The reply to a file path longer than the system takes; the file is neither imported
// nor deleted.
constexpr const char* kCommandLinePathTooLong = "ファイルのパスが長すぎます";

// Handles every argument in order; reply receives "OK" or "不明なコマンド： <argument>"
// for the last one not recognised (also an option whose file path is missing). With
// "--deleteimportfile" the last file named is deleted at the end, and only when every
// document in it was recorded. 0, or -1 when an argument was not recognised.
int RunCommandLineOptions(int count, const char* const* arguments, char reply[kCommandLineReplySize],
                          CommandLineHost& host);
