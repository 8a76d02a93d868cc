// The least a program can do to write the same invoice page: cairo and Pango straight,
// the same texts in the same fonts, no framework. The yardstick of the process
// comparison, and of the PDF download: with --ops it draws the pages that
// invoice_pdf_once wrote down (the same texts, fonts, colours, boxes and lines at the
// same places, no layout of its own) renders times in one process, and prints the
// median milliseconds of each drawing after the first (which loads the fonts), as a
// running server draws with its fonts loaded. With --serve it draws once, prints
// "ready", then draws once more for each line read and prints its milliseconds: a
// running program that waits between drawings as the engine waits between requests.
//   bare_pdf_once <lines> <out.pdf>
//   bare_pdf_once --ops <pages.ops> <out.pdf> <renders>
//   bare_pdf_once --ops <pages.ops> <out.pdf> --serve
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "LFontConfigData.h"

namespace {
void Text(cairo_t* cr, PangoLayout* layout, double x, double y, const std::string& text) {
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

int SimpleInvoice(int lines, const char* out) {
    cairo_surface_t* surface = cairo_pdf_surface_create(out, 595.0, 842.0);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("IPAexGothic 10");
    pango_layout_set_font_description(layout, font);
    double y = 40;
    Text(cr, layout, 40, y, "請求書");
    Text(cr, layout, 40, y += 20, "オルバンタ商事株式会社  東京都千代田区丸の内1-1");
    Text(cr, layout, 40, y += 20, "山田商店  大阪府大阪市北区梅田2-2");
    y += 20;
    for (int n = 1; n <= lines; n++) {
        if (y > 780) {
            cairo_show_page(cr);
            y = 40;
        }
        char code[16];
        snprintf(code, sizeof code, "A%03d", n);
        y += 14;
        Text(cr, layout, 40, y, code);
        Text(cr, layout, 90, y, "1");
        Text(cr, layout, 120, y, "商品その" + std::to_string(n));
        Text(cr, layout, 420, y, "¥1,000");
        Text(cr, layout, 500, y, "¥1,000");
        cairo_move_to(cr, 40, y + 13);
        cairo_line_to(cr, 555, y + 13);
        cairo_stroke(cr);
    }
    Text(cr, layout, 420, y + 20, "合計 ¥" + std::to_string(lines * 1000));
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}

// The fields of one line of an ops file.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

double F(const std::vector<std::string>& fields, size_t k) { return k < fields.size() ? atof(fields[k].c_str()) : 0; }

void SetColour(cairo_t* cr, const std::vector<std::string>& fields, size_t at) {
    cairo_set_source_rgba(cr, F(fields, at) / 255, F(fields, at + 1) / 255, F(fields, at + 2) / 255,
                          F(fields, at + 3) / 255);
}

// Draws the pages of ops once to out.
bool Replay(const std::vector<std::vector<std::string>>& ops, const char* out) {
    double width = 595, height = 842;
    for (const auto& op : ops)
        if (op[0] == "B") {
            width = F(op, 1);
            height = F(op, 2);
            break;
        }
    cairo_surface_t* surface = cairo_pdf_surface_create(out, width, height);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = nullptr;
    double stroke[4] = {0, 0, 0, 1}, text[4] = {0, 0, 0, 1};
    for (const auto& op : ops) {
        const char kind = op[0][0];
        if (kind == 'E') {
            cairo_show_page(cr);
        } else if (kind == 'S') {
            cairo_save(cr);
        } else if (kind == 'R') {
            cairo_restore(cr);
        } else if (kind == 'T') {
            cairo_translate(cr, F(op, 1), F(op, 2));
        } else if (kind == 'F') {
            SetColour(cr, op, 1);
            cairo_rectangle(cr, F(op, 5), F(op, 6), F(op, 7), F(op, 8));
            cairo_fill(cr);
        } else if (kind == 'C' || kind == 'X') {
            double* colour = kind == 'C' ? stroke : text;
            for (int k = 0; k < 4; k++) colour[k] = F(op, size_t(k) + 1) / 255;
        } else if (kind == 'W') {
            cairo_set_line_width(cr, F(op, 1));
        } else if (kind == 'K' || kind == 'L') {
            cairo_set_source_rgba(cr, stroke[0], stroke[1], stroke[2], stroke[3]);
            if (kind == 'K') {
                cairo_rectangle(cr, F(op, 1), F(op, 2), F(op, 3), F(op, 4));
            } else {
                cairo_move_to(cr, F(op, 1), F(op, 2));
                cairo_line_to(cr, F(op, 3), F(op, 4));
            }
            cairo_stroke(cr);
        } else if (kind == 'N') {
            if (font) pango_font_description_free(font);
            font = pango_font_description_from_string(op.size() > 1 ? op[1].c_str() : "");
            pango_layout_set_font_description(layout, font);
        } else if (kind == 'Y' && op.size() > 7) {
            const double boxWidth = F(op, 3);
            const int align = atoi(op[5].c_str());
            const bool wrap = op[6] == "1";
            pango_layout_set_width(layout, boxWidth > 0 && (wrap || align) ? int(boxWidth * PANGO_SCALE) : -1);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
            pango_layout_set_alignment(layout, align == 2   ? PANGO_ALIGN_RIGHT
                                               : align == 1 ? PANGO_ALIGN_CENTER
                                                            : PANGO_ALIGN_LEFT);
            pango_layout_set_text(layout, op[7].c_str(), -1);
            cairo_set_source_rgba(cr, text[0], text[1], text[2], text[3]);
            cairo_move_to(cr, F(op, 1), F(op, 2));
            pango_cairo_show_layout(cr, layout);
        }
    }
    if (font) pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// renders 0: serve (see the top).
int ReplayOps(const char* opsFile, const char* out, int renders) {
    // The font families a page names resolve as the program's own configuration makes
    // them (its aliases on top of the system's): the same font files, no framework.
    FcConfig* config = FcInitLoadConfig();
    if (!config) return 1;
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kOrvantaFontsConf), FcTrue);
    FcConfigBuildFonts(config);
    FcConfigSetCurrent(config);
    FILE* in = fopen(opsFile, "r");
    if (!in) return 1;
    std::vector<std::vector<std::string>> ops;
    std::string line;
    for (int c; (c = fgetc(in)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        if (!line.empty()) ops.push_back(Fields(line));
        line.clear();
    }
    fclose(in);
    if (renders == 0) {
        if (!Replay(ops, out)) return 1;
        printf("ready\n");
        fflush(stdout);
        for (char request[64]; fgets(request, sizeof request, stdin);) {
            double start = NowMs();
            if (!Replay(ops, out)) return 1;
            printf("%.3f\n", NowMs() - start);
            fflush(stdout);
        }
        return 0;
    }
    std::vector<double> times;
    for (int k = 0; k < std::max(renders, 2); k++) {
        double start = NowMs();
        if (!Replay(ops, out)) return 1;
        if (k > 0) times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    printf("%.3f\n", times[times.size() / 2]);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "--ops") == 0)
        return ReplayOps(argv[2], argv[3], strcmp(argv[4], "--serve") == 0 ? 0 : std::max(atoi(argv[4]), 1));
    if (argc != 3) return 2;
    return SimpleInvoice(atoi(argv[1]), argv[2]);
}
