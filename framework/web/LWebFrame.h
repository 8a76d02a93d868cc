#pragma once
// The standard frame of the web access's pages: the document head with the style
// sheets and the header table (product name, page title, top links, logged-in user).
// A phone gets a narrow head without the table. Connection thread only.
class LWebResponse;

constexpr const char* kWebProductName = "Orvanta";
constexpr const char* kWebVersionText = "v&nbsp;12.17";
// The maker's site named in the second header row.
constexpr const char* kWebMakerSiteUrl = "https://orvanta.example/";

// Status line, head and header table; user, title and links may be empty. style goes
// into a style element as it is: it is the page's own text, never outside input.
void LWebWriteFrameHead(LWebResponse& page, const char* topLinksHtml, const char* title, const char* user,
                        const char* style);
// The header table alone, for pages that write their own head.
void LWebWriteHeaderTable(LWebResponse& page, const char* topLinksHtml, const char* title, const char* user);
void LWebEndHtml(LWebResponse& page);
// True for a phone's browser (by the request's User-Agent).
bool LWebRequestIsPhone(const LWebResponse& page);
