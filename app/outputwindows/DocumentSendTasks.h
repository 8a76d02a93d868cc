#pragma once
// The progress tasks of sending a document: one template over the kind's work, run
// modally over a window with Cancel. The result starts at 2, so a task whose work
// never ran reports failure. Main thread.
#include "app/output/DocumentSendFamily.h"
#include "framework/gui/LProgressTask.h"

class LWindow;

template <typename Request, int (*Work)(LTaskMonitor*, Request*)>
class LDocumentSendTask : public LProgressTask {
public:
    explicit LDocumentSendTask(const char* title) : LProgressTask(title) {}
    int Run() override {
        result = Work(this, request);
        return 1;
    }
    int result = 2;
    Request* request = nullptr;
};

#define ORVANTA_SEND_TASKS(Kind)                                                         \
    using LEmail##Kind##Task = LDocumentSendTask<DocumentEmailRequest, Kind##EmailSend>; \
    using LFax##Kind##Task = LDocumentSendTask<DocumentFaxRequest, Kind##FaxSend>;
ORVANTA_SEND_TASKS(Invoice)
ORVANTA_SEND_TASKS(Order)
ORVANTA_SEND_TASKS(Quote)
ORVANTA_SEND_TASKS(CreditNote)
ORVANTA_SEND_TASKS(PackingSlip)
ORVANTA_SEND_TASKS(Receipt)
ORVANTA_SEND_TASKS(DeliveryStatement)
ORVANTA_SEND_TASKS(ShippingLabel)
ORVANTA_SEND_TASKS(CustomerShippingLabel)
ORVANTA_SEND_TASKS(CustomerEnvelope)
ORVANTA_SEND_TASKS(Report)
#undef ORVANTA_SEND_TASKS
using LEmailStatementsTask = LDocumentSendTask<DocumentEmailRequest, EmailDocumentPdfToCustomer>;
using LFaxStatementsTask = LDocumentSendTask<DocumentFaxRequest, StatementFaxSend>;

// Runs a task of the class over parent with the title; the work's result.
template <typename Task, typename Request>
int RunDocumentSendTask(LWindow* parent, const char* title, Request* request) {
    Task task(title);
    task.result = 2;
    task.request = request;
    task.Execute(parent ? parent->GetViewHandle() : 0);
    return task.result;
}

// A kind's two tasks as values, for the preview window.
struct DocumentSendTasks {
    int (*email)(LWindow* parent, const char* title, DocumentEmailRequest* request);
    int (*fax)(LWindow* parent, const char* title, DocumentFaxRequest* request);
};
template <typename EmailTask, typename FaxTask>
constexpr DocumentSendTasks SendTasksOf() {
    return {&RunDocumentSendTask<EmailTask, DocumentEmailRequest>, &RunDocumentSendTask<FaxTask, DocumentFaxRequest>};
}
