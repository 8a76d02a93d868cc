#pragma once
// The two webmail providers whose SMTP hosts take OAuth2 tokens and the cloud storage
// provider: their hosts,
// endpoints, scopes and the program's client registrations, as one table of
// configuration. Registrations are empty until the program is given its own; tests
// point every address at local fakes. Set before use; any thread reads.
struct LOAuthProviders {
    // The first provider's SMTP host (mail goes to its mail API instead of SMTP).
    const char* mailApiSmtpHost = "smtp.gmail.com";
    // The second provider's SMTP hosts (XOAUTH2 over SMTP).
    const char* consumerSmtpHost = "smtp-mail.outlook.com";
    const char* businessSmtpHost = "smtp.office365.com";

    const char* mailApiTokenUrl = "https://oauth2.googleapis.com/token";
    const char* mailApiAuthorizeUrl = "https://accounts.google.com/o/oauth2/v2/auth";
    const char* mailApiSendUrl = "https://gmail.googleapis.com/gmail/v1/users/me/messages/send";
    const char* mailApiScope = "https://www.googleapis.com/auth/gmail.send";
    const char* mailApiClientId = "";
    const char* mailApiClientSecret = "";

    const char* smtpTokenUrl = "https://login.microsoftonline.com/consumers/oauth2/v2.0/token";
    const char* smtpAuthorizeUrl = "https://login.microsoftonline.com/consumers/oauth2/v2.0/authorize";
    const char* smtpAccountUrl = "https://graph.microsoft.com/v1.0/me";
    const char* smtpScopes = "https://outlook.office.com/SMTP.Send offline_access";
    const char* smtpClientId = "";
    const char* smtpClientSecret = "";

    // The cloud storage provider: its app key (client id), an optional client secret
    // (sent only when set) and the base addresses of its four hosts ("https://host").
    const char* cloudAppKey = "";
    const char* cloudAppSecret = "";
    const char* cloudWebUrl = "";
    const char* cloudApiUrl = "";
    const char* cloudContentUrl = "";
    const char* cloudNotifyUrl = "";
};

const LOAuthProviders& LOAuthGetProviders();
// Test seam: the tests point the providers at fakes on loopback (null restores the
// defaults).
void LOAuthSetProviders(const LOAuthProviders* providers);
