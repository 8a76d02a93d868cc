#pragma once
// The customer statement sent by e-mail as a PDF attachment, for senders without a
// desktop session (the web access, the daily automation): rendered into a private
// folder of its own in the caches folder, so two statements sent at the same moment
// never meet (the documents' one send family). The caller's thread.
#include "app/output/DocumentEmailText.h"
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LRecord;
class LTaskMonitor;
struct StatementRef;

// 0 sent; 2 with the no-address text in message260 when addresses is not a usable
// address list; any other value with the sending-failed text.
int EmailCustomerStatement(LProfile& business, const char* customerName, const char* addresses, int paperSize,
                           LTaskMonitor& monitor, const StatementRef* ref, char* message260);
// The same for the customer record: its "Email" and its name.
int CustomerEmailStatement(LProfile& business, const LRecord& customer, int paperSize, LTaskMonitor& monitor,
                           const StatementRef* ref, char* message260);
