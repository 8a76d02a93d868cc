#pragma once
// The customer statement sent by e-mail as a PDF attachment, for senders without a
// desktop session (the web access, the daily automation): rendered into a private
// folder of its own in the caches folder, so two statements sent at the same moment
// never meet (the documents' one send family). The caller's thread.
#include <memory>
#include <string>
#include <vector>

#include "app/output/DocumentEmailText.h"
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
class LTaskMonitor;
struct StatementRef;

// 0 sent; 2 with the no-address text in message260 when addresses is not a usable
// address list; any other value with the sending-failed text. With rendered (made by
// StatementRenderForMail, "" when that failed) the statement is not drawn again; the
// file goes with the mail or is removed.
int EmailCustomerStatement(LProfile& business, const char* customerName, const char* addresses, int paperSize,
                           LTaskMonitor& monitor, const StatementRef* ref, char* message260,
                           const char* rendered = nullptr);
// The attachment's name of the business's statement mails, without ".pdf".
void StatementMailFileName(LProfile& business, char* out260);
// The statement drawn ahead of its mail, as the mail would draw it, into a private
// folder under name (StatementMailFileName); false when it could not be made. Any thread
// with a business context of its own in ref.
bool StatementRenderForMail(const char* name, int paperSize, const StatementRef* ref, char* path4096);
// The same for the customer record: its "Email" and its name.
int CustomerEmailStatement(LProfile& business, const LRecord& customer, int paperSize, LTaskMonitor& monitor,
                           const StatementRef* ref, char* message260);

// The statements of a mail run drawn ahead on several threads while the run mails the
// earlier ones: from one pass over the documents, each into the private file its mail
// would make, a few ahead of the one being mailed. Made, used and destroyed on the
// run's thread; files never taken are removed.
class StatementMailAhead {
public:
    // customers: those the run will mail without asking, in the run's order.
    StatementMailAhead(LProfile& business, std::vector<std::string> customers, int paperSize);
    ~StatementMailAhead();
    StatementMailAhead(const StatementMailAhead&) = delete;
    StatementMailAhead& operator=(const StatementMailAhead&) = delete;
    // True when customer's statement was drawn ahead: its file in path4096 ("" when it
    // could not be made), now the caller's. Files of customers passed over are removed.
    bool Take(const char* customer, char* path4096);

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};
