/*
 * Mails a customer's statement as a PDF and, for longer runs, draws the statements ahead on other
 * threads. A run builds one StatementMailAhead, asks Take for each customer in order, and passes
 * the file to EmailCustomerStatement as rendered, which spares a second drawing. Both ways use
 * StatementMailFileName and StatementRenderForMail's settings, so the attachment looks the same
 * either way. Ownership of a drawn file moves with Take from the run to the caller, and from there
 * to the sending call.
 */
#include "app/output/CustomerStatementEmail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "app/output/DocumentEmailText.h"
#include "app/output/DocumentOutput.h"
#include "app/output/DocumentSend.h"
#include "app/output/DocumentSendFamily.h"
#include "app/records/LProfile.h"
#include "app/render/StatementBatch.h"
#include "app/render/StatementLedger.h"
#include "app/render/StatementRef.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr char kNoAddress[] =
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。";
constexpr char kSendFailed[] =
    "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、確認してください。";

}  // namespace

void StatementMailFileName(LProfile& business, char* out260) {
    // The attachment's name is the file's: "<company>-明細書.pdf" with special names on.
    StatementAttachmentName(business, out260);
    // The name comes back empty when special names are off, and an attachment needs some name.
    if (!*out260) snprintf(out260, 260, "statement");
}

bool StatementRenderForMail(const char* name, int paperSize, const StatementRef* ref, char* path4096) {
    return DocumentPdfRenderPrivate(name, paperSize, StatementPdfRenderer(), ref, path4096);
}

int EmailCustomerStatement(LProfile& business, const char* customerName, const char* addresses, int paperSize,
                           LTaskMonitor& monitor, const StatementRef* ref, char* message260, const char* rendered) {
    message260[0] = 0;
    if (!addresses || !LEmailIsValidAddressList(addresses)) {
        // The file was handed over with the call, so it has to be removed here too, where no mail
        // will carry it off.
        if (rendered) DocumentPdfRemove(rendered);
        snprintf(message260, 260, kNoAddress, customerName);
        return 2;
    }
    char subject[260];
    LStringLongTemplate<char> body;
    ComposeStatementEmail(business, customerName, "", subject, body);

    char baseName[260];
    StatementMailFileName(business, baseName);

    // The request only points at subject, body and baseName, so these must outlive the send call
    // below.
    DocumentEmailRequest request;
    request.to = addresses;
    request.subject = subject;
    request.body = body.GetText();
    request.fileName = baseName;
    request.document = ref;
    request.paperSize = paperSize;
    int result = rendered ? DocumentEmailSendRendered(&monitor, &request, rendered)
                          : EmailDocumentPdfToCustomer(&monitor, &request);
    if (result != 0) snprintf(message260, 260, "%s", kSendFailed);
    return result;
}

int CustomerEmailStatement(LProfile& business, const LRecord& customer, int paperSize, LTaskMonitor& monitor,
                           const StatementRef* ref, char* message260) {
    char email[260];
    customer.GetString("Email", "", email);
    return EmailCustomerStatement(business, customer.GetId(), email, paperSize, monitor, ref, message260);
}

// Everything the drawing threads use lives here on the heap at a fixed address. Members are
// destroyed in reverse order, so batch goes before the index, paths and customers its jobs refer
// to; keep it declared after them.
struct StatementMailAhead::Run {
    std::vector<std::string> customers;
    std::unordered_map<std::string, size_t> positions;
    std::vector<std::string> paths;  // job k's file, written by the thread that draws it
    char name[260] = "";
    StatementLedgerIndex index;
    std::unique_ptr<StatementBatch> batch;
    size_t next = 0;  // the first job not taken or passed over
};

StatementMailAhead::StatementMailAhead(LProfile& business, std::vector<std::string> customers, int paperSize)
    : m_run(new Run) {
    Run& run = *m_run;
    run.customers = std::move(customers);
    // emplace keeps the first position of a repeated name: for A, B, A the name A stays at 0. Once
    // B is taken, Take("A") returns false and the caller has the statement drawn with the mail.
    for (size_t k = 0; k < run.customers.size(); k++) run.positions.emplace(run.customers[k], k);
    // Sized before any thread starts, so each job writes its own element and the vector never
    // moves under the others.
    run.paths.resize(run.customers.size());
    StatementMailFileName(business, run.name);
    run.index.Build(business);
    // As the run's mails draw them: the automatic period, by date, oldest first.
    std::vector<StatementRef> refs(run.customers.size());
    for (size_t k = 0; k < refs.size(); k++) {
        refs[k].business = &business;
        // Points into run.customers, which must not change while the batch lives.
        refs[k].customer = run.customers[k].c_str();
        refs[k].sortByDate = true;
        refs[k].ascending = true;
        refs[k].index = &run.index;
    }
    // The mails pace the run: two threads draw far faster than a mail goes out.
    int threads = std::min(StatementBatch::ThreadsFor(refs.size()), 2);
    auto draw = [&run, paperSize](const StatementRef& ref, size_t k) {
        char path[4096];
        if (!StatementRenderForMail(run.name, paperSize, &ref, path)) return false;
        run.paths[k] = path;
        return true;
    };
    auto discard = [&run](size_t k) { DocumentPdfRemove(run.paths[k].c_str()); };
    // Started last, because its threads may read the name, index and paths at once. With 2 threads
    // the final argument is 4.
    run.batch = std::make_unique<StatementBatch>(business, std::move(refs), draw, discard, threads, size_t(2 * threads));
}

StatementMailAhead::~StatementMailAhead() = default;

// Positions only move forward. With next at 1 and the customer at 3, jobs 1 and 2 are waited for
// and their files removed, job 3 is handed over and next becomes 4; asking for 1 or 2 afterwards
// gives false.
bool StatementMailAhead::Take(const char* customer, char* path4096) {
    Run& run = *m_run;
    auto found = run.positions.find(customer ? customer : "");
    if (found == run.positions.end() || found->second < run.next) return false;
    for (; run.next < found->second; run.next++)
        if (run.batch->Wait(run.next)) DocumentPdfRemove(run.paths[run.next].c_str());
    bool made = run.batch->Wait(run.next);
    // A failed drawing still returns true with an empty path, so the caller can tell "tried and
    // failed" from "not drawn ahead".
    snprintf(path4096, 4096, "%s", made ? run.paths[run.next].c_str() : "");
    run.next++;
    return true;
}
