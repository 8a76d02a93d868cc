#pragma once
// Helpers of the page and form tests: a request built in memory (no socket; pages keep
// their reply in output), hashes made cheap, and a home of their own so the Shared
// folder, its "Accounts" and the session files live in a temporary tree.
#include <regex>
#include <string>
#include <vector>

#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPasswordHash.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebRequestParse.h"
#include "framework/web/LWebSession.h"
#include "support/TempDir.h"

namespace webpagetest {

inline void Param(LWebRequest& request, const char* name, const char* value) { request.parameters.SetText(name, value); }
// A form's button pressed: posted, as a browser sends it.
inline void Press(LWebRequest& request, const char* caption, const char* name = "submit") {
    request.method = kWebMethodPost;
    request.parameters.SetText(name, caption);
}
inline void Header(LWebRequest& request, const char* name, const char* value) {
    char key[kShortTextSize];
    LWebHeaderKey(name, key);
    request.headers.SetText(key, value);
}

// The body of a reply (after the blank line that ends the head).
// The UTF-8 file name a download offers (its "filename*"), decoded; "" when none.
inline std::string DownloadName(const std::string& reply) {
    size_t at = reply.find("filename*=UTF-8''");
    if (at == std::string::npos) return "";
    std::string out;
    for (size_t i = at + 17; i < reply.size() && reply[i] != '\r' && reply[i] != ';'; i++) {
        if (reply[i] == '%' && i + 2 < reply.size()) {
            out += char(std::stoi(reply.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += reply[i];
        }
    }
    return out;
}

inline std::string BodyOf(const std::string& reply) {
    size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? reply : reply.substr(end + 4);
}

class PageEnvironment {
public:
    PageEnvironment() {
        LSharedFolderPathCachedReset();
        LPasswordHashSetIterations(1000);
        sessions = home.Home() + "/sessions";
        LWebSessionSetFolderOverride(sessions.c_str());
    }
    ~PageEnvironment() {
        LWebSessionSetFolderOverride(nullptr);
        LPasswordHashSetIterations(0);
        LSharedFolderPathCachedReset();
    }
    testsupport::ScopedUserHome home;
    std::string sessions;
};

// A JavaScript string literal's text as LWebScriptEscape wrote it.
inline std::string ScriptText(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); i++) {
        if (literal[i] == '\\' && i + 3 < literal.size() && literal[i + 1] == 'x') {
            out += char(std::stoi(literal.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += literal[i];
        }
    }
    return out;
}

inline std::string HtmlText(const std::string& html) {
    std::string out;
    for (size_t i = 0; i < html.size(); i++) {
        if (html[i] != '&') {
            out += html[i];
            continue;
        }
        size_t end = html.find(';', i);
        std::string entity = html.substr(i, end - i + 1);
        out += entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : entity == "&quot;" ? '"' : '\'';
        i = end;
    }
    return out;
}

inline std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (c == '\'') out += "&#39;";
        else out += c;
    }
    return out;
}

// The page with the icon links a list wrote short as table.js makes them: each data-m
// cell gets the link the table would have written in full, and the style and script
// written before the table for them go, with the table's data-links.
inline std::string ExpandShortLinks(std::string page) {
    const std::string call = "<script type='text/javascript'>TableLinks(";
    const std::regex column(R"re(\[(\d+),\[((?:'(?:[^'\\]|\\.)*',?)*)\],'((?:[^'\\]|\\.)*)','((?:[^'\\]|\\.)*)'\])re");
    const std::regex literal(R"re('((?:[^'\\]|\\.)*)')re");
    for (size_t at = page.find(call); at != std::string::npos; at = page.find(call)) {
        size_t end = page.find("</script>", at) + 9;
        size_t comma = page.find(',', at);
        std::string number = page.substr(at + call.size(), comma - at - call.size());
        std::string spec = page.substr(comma + 1, end - comma - 1);
        struct Shape {
            std::vector<std::string> pieces;
            std::string icon, title;
        };
        std::vector<std::pair<int, Shape>> shapes;
        for (std::sregex_iterator it(spec.begin(), spec.end(), column), stop; it != stop; ++it) {
            Shape shape;
            std::string list = (*it)[2];
            for (std::sregex_iterator p(list.begin(), list.end(), literal), pend; p != pend; ++p)
                shape.pieces.push_back(ScriptText((*p)[1]));
            shape.icon = ScriptText((*it)[3]);
            shape.title = ScriptText((*it)[4]);
            shapes.emplace_back(std::stoi((*it)[1]), shape);
        }
        size_t style = page.rfind("<style>", at);
        page.erase(style, end - style);
        size_t table = page.find(" data-links=" + number, style);
        page.erase(table, 12 + number.size());
        size_t tableEnd = page.find("</table>", table);
        std::string body = page.substr(table, tableEnd - table), filled;
        int cell = -1;
        for (size_t i = 0; i < body.size();) {
            if (body.compare(i, 3, "<tr") == 0) cell = -1;
            if (body.compare(i, 3, "<td") != 0) {
                filled += body[i++];
                continue;
            }
            cell++;
            size_t close = body.find('>', i);
            std::string tag = body.substr(i, close - i);
            i = close + 1;
            size_t holesAt = tag.find(" data-m=\"");
            const Shape* shape = nullptr;
            for (const auto& entry : shapes)
                if (entry.first == cell) shape = &entry.second;
            if (holesAt == std::string::npos || !shape) {
                filled += tag + ">";
                continue;
            }
            size_t holesEnd = tag.find('"', holesAt + 9);
            std::string holes = HtmlText(tag.substr(holesAt + 9, holesEnd - holesAt - 9));
            std::string address = shape->pieces.empty() ? "" : shape->pieces[0];
            size_t from = 0, piece = 1;
            for (;;) {
                size_t blank = holes.find(' ', from);
                address += holes.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
                if (piece < shape->pieces.size()) address += shape->pieces[piece++];
                if (blank == std::string::npos) break;
                from = blank + 1;
            }
            filled += tag.substr(0, holesAt) + tag.substr(holesEnd + 1) + "><a href=\"" + HtmlEscaped(address) +
                      "\"><img src=\"" + HtmlEscaped(shape->icon) + "\" height=16 width=16 title=\"" +
                      HtmlEscaped(shape->title) + "\" alt=\"" + HtmlEscaped(shape->title) + "\" border=0></a>";
        }
        page.replace(table, tableEnd - table, filled);
    }
    return page;
}

}  // namespace webpagetest
