#pragma once
// The maker's hosts, in one place: the links, the help pages and the update check use
// them, and the site relies on the product keys beside them.

struct MakerSites {
    const char* mainSite;    // pages whose key starts with '+', the newsletter, the product page
    const char* secondSite;  // every other page key
    const char* helpHost;    // online help
    const char* updateHost;  // the version file (host or host:port)
};

constexpr MakerSites kMakerSites = {"www.solquen.com", "www.solquen.jp", "help.solquen.com", "www.solquen.com"};

constexpr const char* kProductVersionText = "12.17";
constexpr const char* kProductLinkVersion = "12.17MAC";
constexpr const char* kProductSoftwareName = "Orvanta";
constexpr const char* kProductHelpKey = "orvanta";
constexpr const char* kProductDomainKey = "solquen";
// The page key of the product's page on the main site.
constexpr const char* kProductPageKey = "+jp/orvanta/index";
