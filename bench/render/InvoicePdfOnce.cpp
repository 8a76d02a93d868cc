// Renders one invoice of a data folder to a PDF file and exits: the whole life of a
// process that prints one document, for the process comparison. With an ops file, it
// also writes there what its pages drew, one drawing operation a line, with the fonts
// as the text layout resolved them, for bare_pdf_once to draw the same pages again.
//   invoice_pdf_once <data folder> <invoice id> <out.pdf> [out.ops]
#include <pango/pango.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/PaintLayoutCanvas.h"
#include "framework/platform/LGuiFont.h"
#include "framework/platform/LPdfPageCanvas.h"

namespace {

// The PDF canvas's own layout canvas, writing down each operation as it passes it on.
// Ops (tab-separated): B width height; E; S; R; T tx ty; F colour x y w h; C colour;
// W width; K x y w h; L x0 y0 x1 y1; N font; X colour; Y x y w h align wrap text;
// I x y w h (an image, drawn as nothing). A colour is r g b a, 0 to 255.
class OpsRecorder : public LayoutCanvas {
public:
    OpsRecorder(LPdfPageCanvas* pdf, FILE* out) : m_pdf(pdf), m_canvas(pdf), m_out(out) {}

    float UnitsPerInch() const override { return m_canvas.UnitsPerInch(); }
    float PageWidth() const override { return m_canvas.PageWidth(); }
    float PageHeight() const override { return m_canvas.PageHeight(); }
    bool BeginPage() override {
        fprintf(m_out, "B\t%g\t%g\n", PageWidth(), PageHeight());
        return m_canvas.BeginPage();
    }
    bool EndPage() override {
        fprintf(m_out, "E\n");
        return m_canvas.EndPage();
    }
    void SaveState() override {
        fprintf(m_out, "S\n");
        m_canvas.SaveState();
    }
    void RestoreState() override {
        fprintf(m_out, "R\n");
        m_canvas.RestoreState();
    }
    void Translate(float tx, float ty) override {
        fprintf(m_out, "T\t%g\t%g\n", tx, ty);
        m_canvas.Translate(tx, ty);
    }
    void FillRect(const LGuiColorAlpha& colour, float x, float y, float width, float height) override {
        fprintf(m_out, "F\t%s\t%g\t%g\t%g\t%g\n", Colour(colour).c_str(), x, y, width, height);
        m_canvas.FillRect(colour, x, y, width, height);
    }
    void SetStrokeColor(const LGuiColorAlpha& colour) override {
        fprintf(m_out, "C\t%s\n", Colour(colour).c_str());
        m_canvas.SetStrokeColor(colour);
    }
    void SetStrokeWidth(float width) override {
        fprintf(m_out, "W\t%g\n", width);
        m_canvas.SetStrokeWidth(width);
    }
    void SetSolidLine() override { m_canvas.SetSolidLine(); }
    void StrokeRect(float x, float y, float width, float height) override {
        fprintf(m_out, "K\t%g\t%g\t%g\t%g\n", x, y, width, height);
        m_canvas.StrokeRect(x, y, width, height);
    }
    void DrawLine(float x0, float y0, float x1, float y1) override {
        fprintf(m_out, "L\t%g\t%g\t%g\t%g\n", x0, y0, x1, y1);
        m_canvas.DrawLine(x0, y0, x1, y1);
    }
    void SetFont(const LayoutFont& font) override {
        m_canvas.SetFont(font);
        // The font the text layout was given, as it resolved the face.
        char* made = pango_font_description_to_string(m_pdf->GetPaintContext()->font.GetDescription());
        fprintf(m_out, "N\t%s\n", made);
        g_free(made);
    }
    const LayoutFont& GetFont() const override { return m_canvas.GetFont(); }
    void SetTextColor(const LGuiColorAlpha& colour) override {
        fprintf(m_out, "X\t%s\n", Colour(colour).c_str());
        m_canvas.SetTextColor(colour);
    }
    void DrawText(const char* text, float x, float y, float width, float height, int align, bool wrap) override {
        // A text's line ends and tabs would end its line here.
        std::string flat(text ? text : "");
        for (char& c : flat)
            if (c == '\n' || c == '\t' || c == '\r') c = ' ';
        fprintf(m_out, "Y\t%g\t%g\t%g\t%g\t%d\t%d\t%s\n", x, y, width, height, align, wrap ? 1 : 0, flat.c_str());
        m_canvas.DrawText(text, x, y, width, height, align, wrap);
    }
    void MeasureText(const char* text, float width, float* outWidth, float* outHeight) override {
        m_canvas.MeasureText(text, width, outWidth, outHeight);
    }
    void DrawImage(const LGuiImage& image, float x, float y, float width, float height) override {
        fprintf(m_out, "I\t%g\t%g\t%g\t%g\n", x, y, width, height);
        m_canvas.DrawImage(image, x, y, width, height);
    }

private:
    static std::string Colour(const LGuiColorAlpha& colour) {
        char text[64];
        snprintf(text, sizeof text, "%d\t%d\t%d\t%d", colour.rgb.red >> 8, colour.rgb.green >> 8, colour.rgb.blue >> 8,
                 colour.alpha);
        return text;
    }
    LPdfPageCanvas* m_pdf;
    PaintLayoutCanvas m_canvas;
    FILE* m_out;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    LProfile profile;
    snprintf(profile.dataFolder, sizeof profile.dataFolder, "%s", argv[1]);
    profile.OpenTables();
    LPdfPageCanvas canvas(argv[3], 5, 0, 72);
    DocumentRef ref;
    ref.business = &profile;
    ref.id = argv[2];
    if (argc == 4) {
        InvoiceRenderPdf(&canvas, &ref);
        return canvas.Close() ? 0 : 1;
    }
    FILE* ops = fopen(argv[4], "w");
    if (!ops) return 1;
    OpsRecorder recorder(&canvas, ops);
    InvoiceRenderLayout(&recorder, &ref, time(nullptr));
    bool written = fclose(ops) == 0;
    return canvas.Close() && written ? 0 : 1;
}
