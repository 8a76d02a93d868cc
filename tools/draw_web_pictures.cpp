// Draws the pictures of the web pages (task pictures, the main page's side image and the
// list icons) into app/webpages/assets, so that the repository holds no picture whose
// origin is unknown. Run it again after changing a drawing:
//   g++ -std=c++20 -O2 tools/draw_web_pictures.cpp -ljpeg -o /tmp/draw && /tmp/draw app/webpages/assets
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct Color {
    uint8_t r, g, b;
};

// Pixels lie row by row from the top, so (x, y) is at y * width + x. Painting is opaque and
// replaces what was there: later shapes cover earlier ones.
struct Canvas {
    int width, height;
    std::vector<Color> pixels;
    Canvas(int w, int h, Color background) : width(w), height(h), pixels(size_t(w) * h, background) {}
    void Set(int x, int y, Color c) {
        // Points outside are dropped, so shapes may overhang the edge. TaskPicture uses this: its
        // circle around (24, 40) with radius 13 reaches y = 53 on a canvas of 48.
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
    // The right and lower bounds are excluded, so Rect(3, 1, 13, 15) is 10 wide and 14 high, and
    // equal or reversed bounds paint nothing.
    void Rect(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) Set(x, y, c);
    }
    // A pixel is painted when its centre lies within the radius. Edges are hard, without blended
    // shades, which keeps the number of colours small for WriteGif.
    void Circle(double cx, double cy, double radius, Color c) {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) Set(x, y, c);
    }
    void Line(double x0, double y0, double x1, double y1, double thickness, Color c) {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                double px = x + 0.5, py = y + 0.5, dx = x1 - x0, dy = y1 - y0;
                // The position of the nearest point along the line, 0 at the start and 1 at the
                // end. The clamp below turns the ends into half discs. For a line from (8, 11) to
                // (14, 11), the pixel centre (10.5, 11.5) gives t = 15 / 36, and its distance of
                // 0.5 is within half of a thickness of 2. Start and end must differ, as the
                // divisor is the squared length.
                double t = ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy);
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                if (std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= thickness / 2) Set(x, y, c);
            }
    }
};

bool WriteJpeg(const Canvas& canvas, const std::string& path) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the program on a fatal error, so a false result stems
    // from opening or closing the file.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = canvas.width;
    info.image_height = canvas.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; the quality comes
    // after, because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(canvas.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is why the loop has no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < canvas.width; x++) {
            Color c = canvas.pixels[size_t(info.next_scanline) * canvas.width + x];
            row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out the data still buffered, so it has to come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(file) == 0;
}

// A GIF of at most 128 colours, the first one transparent. Codes stay 8 bits wide: a
// clear code goes out before the table would grow past them.
bool WriteGif(const Canvas& canvas, const std::string& path, Color transparent) {
    // The transparent colour takes index 0, the index that the control block further down marks as
    // see-through. Pixels of exactly this colour vanish.
    std::vector<Color> palette = {transparent};
    std::vector<uint8_t> indexes;
    for (const Color& c : canvas.pixels) {
        size_t i = 0;
        while (i < palette.size() && (palette[i].r != c.r || palette[i].g != c.g || palette[i].b != c.b)) i++;
        if (i == palette.size()) {
            // With the table full, a new colour falls back to index 1, the first visible colour
            // met, and not to 0, which would punch a hole in the picture.
            if (palette.size() == 128) i = 1;
            else palette.push_back(c);
        }
        indexes.push_back(uint8_t(i));
    }
    // The header announces 128 entries whatever the picture uses, so the table is filled up with
    // black.
    palette.resize(128, Color{0, 0, 0});
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](int v) { out.push_back(uint8_t(v & 255)), out.push_back(uint8_t(v >> 8)); };
    put16(canvas.width);
    put16(canvas.height);
    out.insert(out.end(), {0xF6, 0, 0});
    for (const Color& c : palette) out.insert(out.end(), {c.r, c.g, c.b});
    out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    out.push_back(0x2C);
    put16(0), put16(0), put16(canvas.width), put16(canvas.height);
    out.push_back(0);
    // With 7-bit pixel values the clear code is 128, the end code 129, and codes start out 8 bits
    // wide, so each one is exactly one byte and needs no bit packing.
    out.push_back(7);
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < indexes.size(); i++) {
        // The decoder adds a table entry for each code after the first one following a clear. 126
        // pixels add 125 entries, numbered 130 to 254, which stays short of the point where codes
        // grow to 9 bits.
        if (i % 126 == 0) codes.push_back(128);
        codes.push_back(indexes[i]);
    }
    codes.push_back(129);
    // Image data goes out in blocks of at most 255 bytes, each led by its length. An icon of 256
    // pixels has 3 clear codes and an end code, 260 bytes in total: a block of 255 and one of 5.
    for (size_t i = 0; i < codes.size(); i += 255) {
        size_t n = codes.size() - i < 255 ? codes.size() - i : 255;
        out.push_back(uint8_t(n));
        out.insert(out.end(), codes.begin() + long(i), codes.begin() + long(i + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && ok;
}

// A task picture: a rounded tile of the task's colour with a white sheet and lines.
Canvas TaskPicture(Color tile, int lines, bool person) {
    Color white{255, 255, 255};
    Canvas c(48, 48, white);
    // Four corner discs and two crossing rectangles together form a rounded square from 2 to 46.
    c.Circle(10, 10, 8, tile), c.Circle(38, 10, 8, tile), c.Circle(10, 38, 8, tile), c.Circle(38, 38, 8, tile);
    c.Rect(2, 10, 46, 38, tile), c.Rect(10, 2, 38, 46, tile);
    if (person) {
        c.Circle(24, 18, 7, white);
        c.Circle(24, 40, 13, white);
        // The shoulders are a full disc around y = 40. These two rectangles repaint everything
        // from there down, white for the margin and then the tile's colour, so just the upper half
        // of the disc remains.
        c.Rect(0, 40, 48, 48, white);
        c.Rect(2, 40, 46, 46, tile);
        return c;
    }
    c.Rect(13, 8, 35, 40, white);
    // Lines are 2 high and 5 apart, the odd ones 6 shorter. Six is the most that fits: the last
    // covers 38 to 40 and ends at the sheet's lower edge.
    for (int i = 0; i < lines; i++) c.Rect(16, 13 + i * 5, 32 - (i % 2) * 6, 15 + i * 5, tile);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: draw_web_pictures <assets folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    struct Task {
        const char* name;
        Color tile;
        int lines;
        bool person;
    } const tasks[] = {
        {"invoices.jpg", {46, 111, 178}, 5, false}, {"quotes.jpg", {64, 150, 92}, 4, false},
        {"orders.jpg", {204, 122, 36}, 5, false},   {"payments.jpg", {150, 82, 164}, 2, false},
        {"items.jpg", {178, 140, 40}, 3, false},    {"customer.jpg", {40, 140, 150}, 0, true},
        {"reports.jpg", {120, 120, 128}, 6, false}, {"users.jpg", {176, 64, 64}, 0, true},
    };
    bool ok = true;
    // The &= operator doesn't short-circuit, so the remaining pictures are still written after one
    // has failed.
    for (const Task& task : tasks) ok &= WriteJpeg(TaskPicture(task.tile, task.lines, task.person), folder + "/" + task.name);

    // The side image: a calm gradient with a stack of sheets.
    Canvas side(180, 320, Color{255, 255, 255});
    // One row at a time, from (236, 242, 250) at the top to (197, 211, 231) at y = 319; red falls
    // fastest, so the tone turns bluer.
    for (int y = 0; y < side.height; y++)
        side.Rect(0, y, side.width, y + 1,
                  Color{uint8_t(236 - y / 8), uint8_t(242 - y / 10), uint8_t(250 - y / 16)});
    for (int i = 0; i < 3; i++) {
        // The grey copy lies 2 pixels right of and below its sheet and is painted first, leaving a
        // shadow along two edges.
        side.Rect(40 + i * 12, 80 + i * 14, 130 + i * 12, 200 + i * 14, Color{200, 206, 214});
        side.Rect(38 + i * 12, 78 + i * 14, 128 + i * 12, 198 + i * 14, Color{255, 255, 255});
    }
    for (int i = 0; i < 8; i++) side.Rect(74, 122 + i * 10, 142 - (i % 3) * 12, 125 + i * 10, Color{46, 111, 178});
    ok &= WriteJpeg(side, folder + "/side_image.jpg");

    // This magenta marks the transparent pixels of the icons below, so no icon may use it as a
    // visible colour.
    Color clear{255, 0, 255};
    Canvas edit(16, 16, clear);
    edit.Line(3, 13, 12, 4, 3, Color{214, 160, 40});
    edit.Line(11.5, 4.5, 13.5, 2.5, 3, Color{200, 80, 80});
    // Painted last, so the dark point covers the lower end of the pencil's body.
    edit.Line(2, 14, 3.5, 12.5, 2, Color{60, 60, 60});
    ok &= WriteGif(edit, folder + "/edit.gif", clear);

    Canvas statement(16, 16, clear);
    statement.Rect(3, 1, 13, 15, Color{110, 110, 120});
    statement.Rect(4, 2, 12, 14, Color{255, 255, 255});
    for (int i = 0; i < 4; i++) statement.Rect(5, 4 + i * 2, 11 - (i % 2) * 2, 5 + i * 2, Color{46, 111, 178});
    ok &= WriteGif(statement, folder + "/create_invoice.gif", clear);

    Canvas call(16, 16, clear);
    call.Line(4, 3, 12, 13, 4, Color{40, 140, 60});
    call.Circle(4, 3, 2.5, Color{40, 140, 60});
    call.Circle(12, 13, 2.5, Color{40, 140, 60});
    ok &= WriteGif(call, folder + "/Call.gif", clear);
    // The icons of the document lists.
    Color ink{60, 60, 70}, paper{255, 255, 255}, blue{46, 111, 178}, red{190, 50, 50}, green{40, 140, 60};
    Canvas email(16, 16, clear);
    // A frame is made of two rectangles, the inner one a pixel smaller on each side. Other icons
    // below use the same method.
    email.Rect(1, 3, 15, 13, ink);
    email.Rect(2, 4, 14, 12, paper);
    email.Line(2, 4, 8, 9, 1.2, ink);
    email.Line(14, 4, 8, 9, 1.2, ink);
    ok &= WriteGif(email, folder + "/email.gif", clear);

    Canvas pdf(16, 16, clear);
    pdf.Rect(3, 1, 13, 15, ink);
    pdf.Rect(4, 2, 12, 14, paper);
    pdf.Rect(2, 8, 14, 13, red);
    for (int i = 0; i < 3; i++) pdf.Rect(4 + i * 3, 10, 6 + i * 3, 11, paper);
    ok &= WriteGif(pdf, folder + "/pdf.gif", clear);

    Canvas print(16, 16, clear);
    print.Rect(4, 1, 12, 6, paper);
    print.Rect(1, 6, 15, 12, ink);
    print.Rect(4, 10, 12, 15, paper);
    print.Rect(5, 12, 11, 13, blue);
    ok &= WriteGif(print, folder + "/print.gif", clear);

    Canvas slip(16, 16, clear);
    slip.Rect(2, 4, 14, 14, Color{176, 128, 72});
    slip.Rect(2, 4, 14, 6, Color{140, 96, 50});
    slip.Rect(5, 8, 11, 12, paper);
    ok &= WriteGif(slip, folder + "/packing-slip.gif", clear);

    Canvas label(16, 16, clear);
    label.Rect(1, 4, 15, 13, ink);
    label.Rect(2, 5, 14, 12, paper);
    label.Rect(3, 6, 9, 7, blue);
    label.Rect(3, 8, 12, 9, blue);
    label.Rect(3, 10, 10, 11, blue);
    ok &= WriteGif(label, folder + "/ship-label.gif", clear);

    Canvas log(16, 16, clear);
    // A disc of radius 6 over one of 7 leaves a ring one pixel wide for the clock's face.
    log.Circle(8, 8, 7, ink);
    log.Circle(8, 8, 6, paper);
    log.Line(8, 8, 8, 3.5, 1.5, ink);
    log.Line(8, 8, 11.5, 10, 1.5, ink);
    ok &= WriteGif(log, folder + "/log.gif", clear);

    Canvas sell(16, 16, clear);
    sell.Circle(8, 8, 7, green);
    sell.Rect(7, 3, 9, 13, paper);
    sell.Rect(5, 5, 11, 6, paper);
    sell.Rect(5, 10, 11, 11, paper);
    ok &= WriteGif(sell, folder + "/sell.gif", clear);

    // A sheet with a box arrow: an order made from the quote.
    Canvas order(16, 16, clear);
    order.Rect(2, 1, 11, 15, ink);
    order.Rect(3, 2, 10, 14, paper);
    for (int i = 0; i < 3; i++) order.Rect(4, 4 + i * 2, 9, 5 + i * 2, Color{204, 122, 36});
    // The three lines share the point (14, 11), the arrow's tip, so moving it means changing all
    // of them.
    order.Line(8, 11, 14, 11, 2, green);
    order.Line(14, 11, 11.5, 8.5, 1.5, green);
    order.Line(14, 11, 11.5, 13.5, 1.5, green);
    ok &= WriteGif(order, folder + "/place_order.gif", clear);
    return ok ? 0 : 1;
}
