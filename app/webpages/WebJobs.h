#pragma once
// The four small jobs of the web access: run the due recurring invoices or orders that
// a list selected, list a customer's invoices, and bring a customer's "OldestDue" up to
// date after a payment. Each job answers its own request; it runs on the request's
// connection thread, so it never meets its own request. Several jobs may run at once:
// the record store's locks keep them apart, and a recurring period is claimed under
// its profile's lock, so two runs of one profile never make its invoice twice.
struct LWebRequest;
class LProfile;

class LWebJob {
public:
    LWebJob(LProfile& business, const char* cust, LWebRequest& request)
        : business(business), cust(cust), request(request) {}
    virtual ~LWebJob() = default;
    LWebJob(const LWebJob&) = delete;
    LWebJob& operator=(const LWebJob&) = delete;
    virtual void Run() = 0;

protected:
    // A text/plain reply: the header, one blank, the message.
    void ReplyText(const char* message);
    LProfile& business;
    const char* cust;
    LWebRequest& request;
};

// "cust" is the count n; "ref0".."ref<n-1>" name the profiles in InvoicesRecurring.
class LWebRunRecurringInvoicesJob : public LWebJob {
public:
    using LWebJob::LWebJob;
    void Run() override;
};
class LWebRunRecurringOrdersJob : public LWebJob {
public:
    using LWebJob::LWebJob;
    void Run() override;
};
// "cust" is a customer name: one reply, one line per invoice (recorded, then drafts).
class LWebSearchInvoicesJob : public LWebJob {
public:
    using LWebJob::LWebJob;
    void Run() override;
};
// "cust" is a payment number. The payment page moved the balance when it stored the
// payment; this job only recomputes the customer's "OldestDue", so running it again
// changes nothing, and redirects to a safe "returnurl" (else "paymentlist").
class LWebApplyPaymentJob : public LWebJob {
public:
    using LWebJob::LWebJob;
    void Run() override;
};

void WebHandleRunRecurringInvoice(LWebRequest& request);
void WebHandleRunRecurringOrder(LWebRequest& request);
void WebHandleSearchInvoices(LWebRequest& request);
void WebHandleApplyPayment(LWebRequest& request);
