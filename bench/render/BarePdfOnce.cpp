// The least a program can do to write the same invoice page: cairo and Pango straight,
// the same texts in the same fonts, no framework. The yardstick of the process
// comparison.
//   bare_pdf_once <lines> <out.pdf>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void Text(cairo_t* cr, PangoLayout* layout, double x, double y, const std::string& text) {
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int lines = atoi(argv[1]);
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], 595.0, 842.0);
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
