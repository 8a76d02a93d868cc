#pragma once
// The SMTP transport: to the user's host (STARTTLS or implicit TLS, AUTH LOGIN or an
// OAuth2 token) or directly to each recipient's mail exchanger, then one MIME message
// streamed by the MIME writer. Results 0 done, 1 stopped, 2 failed (a message shown
// through the monitor, as a rule). Runs wholly on the calling thread.
class LTaskMonitor;
struct LSocket;
struct LSmtpSendRequest;
struct SmtpSettings;

constexpr unsigned kSmtpConnectMs = 60000;
constexpr unsigned kSmtpCommandMs = 20000;
constexpr unsigned kSmtpReplyMs = 60000;
constexpr unsigned kSmtpEhloReplyMs = 40000;
constexpr unsigned kSmtpRetryPauseMs = 5000;
// The handshake gets the connect limit: a silent peer must not hold a send for ever.
constexpr unsigned kSmtpHandshakeMs = kSmtpConnectMs;

int SmtpSendMessage(LTaskMonitor& monitor, const LSmtpSendRequest& request);
int SmtpCheckSettings(LTaskMonitor& monitor, const SmtpSettings& settings);
// code gets the last line's number; text260 (optional) what follows the first ':' of
// each received chunk.
int SmtpReadReply(LTaskMonitor& monitor, LSocket* socket, int* code, char* text260 = nullptr);
int SmtpReadEhloReply(LTaskMonitor& monitor, LSocket* socket, bool* offersStartTls, int* code);

// The text every TLS failure of the mail transports shows.
extern const char kSmtpTlsFailedMessage[];
