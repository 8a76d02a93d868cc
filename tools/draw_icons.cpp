// Draws the program's icon and cursor images into the resources folder (png/<id>.png and
// cur/<id>.cur), so that the repository holds no picture whose origin is unknown. Run it
// again after changing a drawing:
//   g++ -std=c++20 -O2 tools/draw_icons.cpp $(pkg-config --cflags --libs cairo) -o /tmp/icons
//   /tmp/icons resources
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1, the range cairo's source functions take, so a colour given in bytes
// has to be divided by 255 first.
struct Rgb {
    double r, g, b;
};

// The drawings share this small palette so that the icons look like one set. kPaper is slightly
// off white; the signs on coloured discs and tiles use pure white instead, set directly with
// cairo_set_source_rgb.
constexpr Rgb kBlue{0.16, 0.42, 0.78};
constexpr Rgb kGreen{0.20, 0.62, 0.30};
constexpr Rgb kRed{0.80, 0.22, 0.20};
constexpr Rgb kGrey{0.35, 0.38, 0.42};
constexpr Rgb kOrange{0.90, 0.55, 0.10};
constexpr Rgb kPaper{0.98, 0.98, 0.96};

// Replaces the context's current source, which then stays in force for later fills and strokes.
// Several drawings rely on this and paint two or more shapes after one call, so moving a call can
// recolour shapes further down.
void Set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Leaves a closed path and paints nothing; the caller fills or strokes it. The radius must not
// exceed half of w or h, or the corner arcs would overlap.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path, cairo_arc would draw a line from any earlier current point to the
    // start of the first corner.
    cairo_new_sub_path(cr);
    // Since y grows downwards, -M_PI / 2 points up and rising angles turn clockwise. The straight
    // sides need no calls, because cairo_arc joins the end of one arc to the start of the next.
    // For (4, 6, 24, 22, 3) this arc has its centre at (25, 9) and runs from (25, 6) to (28, 9);
    // the next starts at (28, 25), which yields the right side.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A sheet of paper with a folded corner: the base of the document icons.
void Sheet(cairo_t* cr) {
    // The outline is cut from (20, 3) to (26, 9), where the fold goes. The numbers are positions
    // on a grid of 32 units, which Badge also uses.
    cairo_move_to(cr, 7, 3);
    cairo_line_to(cr, 20, 3);
    cairo_line_to(cr, 26, 9);
    cairo_line_to(cr, 26, 29);
    cairo_line_to(cr, 7, 29);
    cairo_close_path(cr);
    Set(cr, kPaper);
    // The preserving fill keeps the path, so that the stroke below can follow the same outline; a
    // plain fill would clear it.
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Two lines complete the folded triangle, its long side being the cut already drawn with the
    // outline.
    cairo_move_to(cr, 20, 3);
    cairo_line_to(cr, 20, 9);
    cairo_line_to(cr, 26, 9);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    // The loop runs for y = 13, 17 and 21. The added half puts a stroke of width 1 exactly on one
    // pixel row: at 13.5 it covers 13 to 14, while at 13 it would blur over two rows.
    for (int y = 13; y <= 24; y += 4) {
        cairo_move_to(cr, 10, y + 0.5);
        cairo_line_to(cr, 23, y + 0.5);
    }
    // The source counts when the stroke is made and not when the path is built, so the three lines
    // come out at half strength although the colour is set after them.
    Set(cr, kGrey, 0.5);
    cairo_stroke(cr);
}

// A small round badge at the lower right holding a sign.
void Badge(cairo_t* cr, Rgb colour, char sign) {
    // The disc covers 16 to 30 in both directions and hides what lies beneath, so the base drawing
    // has to come first. That drawing must also leave no open path, or the arc would be joined to
    // it by a line; fills and strokes clear the path, which meets this.
    cairo_arc(cr, 23, 23, 7, 0, 2 * M_PI);
    Set(cr, colour);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.2);
    // The round cap stays set on the context after the return, so anything drawn later on the same
    // context inherits it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // A sign without a case leaves the path empty, and the stroke then adds nothing: the result is
    // a plain disc.
    switch (sign) {
        case '+':
            // The arms are 7 units long, and the round caps add half the line width at both ends:
            // 7 + 2.2 = 9.2 units across a disc of 14.
            cairo_move_to(cr, 19.5, 23);
            cairo_line_to(cr, 26.5, 23);
            cairo_move_to(cr, 23, 19.5);
            cairo_line_to(cr, 23, 26.5);
            break;
        case 'x':
            cairo_move_to(cr, 20.5, 20.5);
            cairo_line_to(cr, 25.5, 25.5);
            cairo_move_to(cr, 25.5, 20.5);
            cairo_line_to(cr, 20.5, 25.5);
            break;
        case 'v':
            cairo_move_to(cr, 19.5, 23);
            cairo_line_to(cr, 22, 25.5);
            cairo_line_to(cr, 26.5, 20.5);
            break;
        case '>':
            cairo_move_to(cr, 21, 19.5);
            cairo_line_to(cr, 25, 23);
            cairo_line_to(cr, 21, 26.5);
            break;
        case '=':
            cairo_move_to(cr, 19.5, 21.5);
            cairo_line_to(cr, 26.5, 21.5);
            cairo_move_to(cr, 19.5, 24.5);
            cairo_line_to(cr, 26.5, 24.5);
            break;
    }
    cairo_stroke(cr);
}

void Magnifier(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Set(cr, kGrey);
    // The factor 0.7 on both axes is a distance of about 0.99 radii, so the handle starts
    // practically on the rim.
    cairo_move_to(cr, cx + r * 0.7, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 1.6, cy + r * 1.6);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kBlue);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A calendar leaf with its red top: the schedule of a recurring document.
void Calendar(cairo_t* cr) {
    // The band below repeats this rectangle's position, width and radius, so its upper corners
    // follow the leaf's. It is painted after the outline and covers the grey line along the top.
    RoundRect(cr, 4, 6, 24, 22, 3);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundRect(cr, 4, 6, 24, 7, 3);
    Set(cr, kRed);
    cairo_fill(cr);
    Set(cr, kGrey);
    // Twelve day cells are collected in one path and filled together. Columns start at 7, 12.5, 18
    // and 23.5 and rows at 15.5, 19.5 and 23.5, so the last cell ends at (26.5, 26), inside the
    // leaf's edge at (28, 28).
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 4; column++) cairo_rectangle(cr, 7 + column * 5.5, 15.5 + row * 4, 3, 2.5);
    cairo_fill(cr);
}

// Painted from back to front: the body, from y = 12 to 23, hides the foot of the upper sheet,
// which ends at 14, and the lower sheet, starting at 19, then lies over the body. Another order
// would lose the look of paper passing through.
void Printer(cairo_t* cr) {
    Set(cr, kPaper);
    cairo_rectangle(cr, 9, 4, 14, 10);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    RoundRect(cr, 4, 12, 24, 11, 2);
    Set(cr, kGrey);
    cairo_fill(cr);
    Set(cr, kPaper);
    cairo_rectangle(cr, 9, 19, 14, 9);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    // The line width of 1.2 set for the upper sheet still applies here.
    cairo_stroke(cr);
}

void Envelope(cairo_t* cr) {
    cairo_rectangle(cr, 4, 8, 24, 16);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kBlue);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The flap starts and ends in the upper corners and dips to (16, 17), just below the middle of
    // the envelope at y = 16. Colour and width carry over from the outline.
    cairo_move_to(cr, 4, 8);
    cairo_line_to(cr, 16, 17);
    cairo_line_to(cr, 28, 8);
    cairo_stroke(cr);
}

void InfoCircle(cairo_t* cr, double size) {
    // Every measure follows from the size, with a margin of 1 around the disc. For 32 the centre
    // is 16 and the radius 15: the dot sits at y = 9.25 with radius 1.95, and the stem runs from y
    // = 13 to 24.25 with a width of 3.3.
    double c = size / 2, r = size / 2 - 1;
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    Set(cr, kBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, c, c - r * 0.45, r * 0.13, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, c - r * 0.11, c - r * 0.2, r * 0.22, r * 0.75);
    cairo_fill(cr);
}

void GroupList(cairo_t* cr) {
    for (int i = 0; i < 3; i++) {
        // Rows start at y = 6, 14 and 22. Dot and bar share the centre line y + 2, as the bar
        // covers y + 0.5 to y + 3.5; a change to one offset needs the same change to the other.
        double y = 6 + i * 8;
        Set(cr, i == 0 ? kOrange : kGreen);
        cairo_arc(cr, 8, y + 2, 3, 0, 2 * M_PI);
        cairo_fill(cr);
        Set(cr, kGrey);
        cairo_rectangle(cr, 14, y + 0.5, 14, 3);
        cairo_fill(cr);
    }
}

// The status bar's part icon: two arrows in a circle (the state of synchronising).
void SyncState(cairo_t* cr) {
    // The coordinates are for an image of 16 by 16, with the circle's centre at (8, 8).
    Set(cr, kGreen);
    cairo_set_line_width(cr, 1.8);
    // The two arcs cover 18 to 162 and 198 to 342 degrees. This leaves gaps of 36 degrees at the
    // right and the left, where the arrowheads go.
    cairo_arc(cr, 8, 8, 5, M_PI * 0.1, M_PI * 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, 8, 8, 5, M_PI * 1.1, M_PI * 1.9);
    cairo_stroke(cr);
    cairo_move_to(cr, 1.5, 6);
    cairo_line_to(cr, 3.3, 9.5);
    cairo_line_to(cr, 5.8, 6.3);
    cairo_close_path(cr);
    cairo_fill(cr);
    // This head is the first one turned by half a circle around (8, 8): a point (x, y) becomes (16
    // - x, 16 - y), so (1.5, 6) gives (14.5, 10). Both must change together to keep the symmetry.
    cairo_move_to(cr, 14.5, 10);
    cairo_line_to(cr, 12.7, 6.5);
    cairo_line_to(cr, 10.2, 9.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void HelpMark(cairo_t* cr) {
    cairo_arc(cr, 16, 16, 13, 0, 2 * M_PI);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Set(cr, kBlue);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The arc runs from the left over the top to 2.3 half turns, which is 54 degrees below the
    // right-hand side, near (18.9, 16). The line to (16, 19) continues the same path, so hook and
    // stem are stroked without a seam.
    cairo_arc(cr, 16, 12, 5, M_PI, M_PI * 2.3);
    cairo_line_to(cr, 16, 19);
    cairo_stroke(cr);
    // The dot takes the blue still set for the hook.
    cairo_arc(cr, 16, 24, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The box comes first so that the blue shaft, from y = 20 up to 4, crosses its top edge at y = 12
// and seems to leave it.
void Share(cairo_t* cr) {
    RoundRect(cr, 6, 12, 20, 16, 2);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Set(cr, kBlue);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 16, 20);
    cairo_line_to(cr, 16, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 10, 9);
    cairo_line_to(cr, 16, 3);
    cairo_line_to(cr, 22, 9);
    cairo_stroke(cr);
}

void Folder(cairo_t* cr) {
    // The outline rises to y = 8 from x = 3 to 12 for the tab and slopes down to the body's top
    // edge at y = 11.
    cairo_move_to(cr, 3, 8);
    cairo_line_to(cr, 12, 8);
    cairo_line_to(cr, 14, 11);
    cairo_line_to(cr, 29, 11);
    cairo_line_to(cr, 29, 26);
    cairo_line_to(cr, 3, 26);
    cairo_close_path(cr);
    Set(cr, kOrange);
    cairo_fill(cr);
}

void DropDownArrow(cairo_t* cr) {
    // Share ends with a stroke, so no path is left over, but its blue is still the source; hence
    // the grey is set again for the triangle. The triangle is painted last because it overlaps the
    // box's lower right corner at (26, 28).
    Share(cr);
    Set(cr, kGrey);
    cairo_move_to(cr, 24, 26);
    cairo_line_to(cr, 30, 26);
    cairo_line_to(cr, 27, 30);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A gear: the settings.
void Gear(cairo_t* cr) {
    const double cx = 16, cy = 16;
    // A leftover current point would be joined to the first tooth by a stray line.
    cairo_new_path(cr);
    for (int i = 0; i < 16; i++) {
        // The circle is divided into 16 sectors of 22.5 degrees, alternating between radius 13 and
        // 10, which gives eight teeth. Starting half a sector back, at -11.25 degrees, centres the
        // first tooth on the right-hand axis. A sector ends at the angle where the next begins, so
        // the line cairo_arc adds between them is the straight flank of a tooth.
        double a = i * M_PI / 8 - M_PI / 16;
        double r = (i % 2 == 0) ? 13 : 10;
        double b = a + M_PI / 8;
        cairo_arc(cr, cx, cy, r, a, b);
    }
    cairo_close_path(cr);
    Set(cr, kGrey);
    cairo_fill(cr);
    // The hub is painted in the paper colour and not cut out, so it stays opaque on any
    // background.
    cairo_arc(cr, cx, cy, 4.5, 0, 2 * M_PI);
    Set(cr, kPaper);
    cairo_fill(cr);
}

// A bar chart on a sheet: the reports.
void BarChart(cairo_t* cr) {
    RoundRect(cr, 4, 4, 24, 24, 2);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Bars are given by left edge and height and stand on a common base at y = 25: heights 8, 14
    // and 11 put their tops at 17, 11 and 14. A height above 21 would push a bar through the
    // frame's top at y = 4.
    const struct {
        double x, h;
        Rgb c;
    } bars[] = {{8, 8, kBlue}, {14, 14, kGreen}, {20, 11, kOrange}};
    for (const auto& b : bars) {
        cairo_rectangle(cr, b.x, 25 - b.h, 4.5, b.h);
        Set(cr, b.c);
        cairo_fill(cr);
    }
}

// Rows of a list beside small squares: the list views.
void ListRows(cairo_t* cr) {
    RoundRect(cr, 4, 5, 24, 22, 2);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 4; i++) {
        // Rows start at 9, 13.5, 18 and 22.5; the last square ends at 25.5, inside the frame's
        // lower edge at 27. The line at y + 1.5 runs through the middle of a square of height 3.
        double y = 9 + i * 4.5;
        cairo_rectangle(cr, 7, y, 3, 3);
        Set(cr, kBlue);
        cairo_fill(cr);
        cairo_move_to(cr, 12, y + 1.5);
        cairo_line_to(cr, 25, y + 1.5);
        Set(cr, kGrey);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// Nine coloured tiles: the catalogue of the maker's programs.
void Tiles(cairo_t* cr) {
    // The list needs one entry for each pass of the loop below, in reading order: i % 3 gives the
    // column and i / 3 the row.
    const Rgb colours[] = {kBlue, kGreen, kOrange, kRed, kBlue, kGreen, kOrange, kRed, kBlue};
    for (int i = 0; i < 9; i++) {
        // A step of 8.5 with tiles of 7 leaves gaps of 1.5, and the last tile runs from 21 to 28,
        // which gives equal margins of 4 in an image of 32.
        RoundRect(cr, 4 + (i % 3) * 8.5, 4 + (i / 3) * 8.5, 7, 7, 1.5);
        Set(cr, colours[i]);
        cairo_fill(cr);
    }
}

// A 16-point tile in a network's colour with its initial, for the web-link menu items.
void LetterTile(cairo_t* cr, Rgb colour, const char* letters) {
    RoundRect(cr, 1, 1, 14, 14, 3);
    Set(cr, colour);
    cairo_fill(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // For a single letter, letters[1] is the terminating zero and the larger size is used; two
    // letters get 8.5 to fit the width of 14. The string must therefore hold at least one
    // character. Font and size have to be set before measuring, since the extents depend on both.
    cairo_set_font_size(cr, letters[1] ? 8.5 : 11);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letters, &e);
    // This centres the visible ink on (8, 8), not the text's advance. The bearings are the offsets
    // from the text origin to the ink's upper left corner, so they are subtracted: with a width of
    // 6 and a bearing of 1 the origin is 8 - 3 - 1 = 4, and the ink covers 5 to 11.
    cairo_move_to(cr, 8 - e.width / 2 - e.x_bearing, 8 - e.height / 2 - e.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, letters);
}

// A small white mark in the tile's lower right: share (an arrow) or like (a heart).
void TileMark(cairo_t* cr, bool heart) {
    // Must follow LetterTile on the same context, because the tile's fill would cover the mark.
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (heart) {
        // The heart is two curves, from the lower point (12, 14) up to the notch (12, 10.5) and
        // back. Their control points mirror each other about x = 12, as 9 and 15 or 9.5 and 14.5
        // do.
        cairo_move_to(cr, 12, 14);
        cairo_curve_to(cr, 9, 11.5, 9.5, 9, 12, 10.5);
        cairo_curve_to(cr, 14.5, 9, 15, 11.5, 12, 14);
        cairo_fill(cr);
        return;
    }
    cairo_set_line_width(cr, 1.4);
    // The shaft and the angled head are separate sub-paths that meet at (14, 9.5), drawn with one
    // stroke.
    cairo_move_to(cr, 9.5, 14);
    cairo_line_to(cr, 14, 9.5);
    cairo_move_to(cr, 11, 9.5);
    cairo_line_to(cr, 14, 9.5);
    cairo_line_to(cr, 14, 12.5);
    cairo_stroke(cr);
}

// Picture 50: the home diagram's backdrop in its lower right corner, a faint sheet
// with a chart, drawn at four times the icon grid.
void HomeBackdrop(cairo_t* cr) {
    // The factor 4 turns the 32-unit grid into the 128 pixels that the table gives this picture.
    cairo_scale(cr, 4, 4);
    // The group gathers both drawings at full strength on a layer of its own, which is then
    // painted once at 22 percent. Fading the drawings one by one would let the sheet show through
    // the chart.
    cairo_push_group(cr);
    Sheet(cr);
    BarChart(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.22);
}

// Icon 313: the feature pane's bullet, a small green disc with a white chevron.
void Bullet(cairo_t* cr) {
    // Drawn for 16 by 16: the disc covers 1.5 to 14.5, which leaves room for its smoothed edge.
    cairo_arc(cr, 8, 8, 6.5, 0, 2 * M_PI);
    Set(cr, kGreen);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, 6.5, 4.5);
    cairo_line_to(cr, 10, 8);
    cairo_line_to(cr, 6.5, 11.5);
    cairo_stroke(cr);
}

// Picture 315: the maker's page, a rising sun over a horizon above the maker's name.
void MakerBadge(cairo_t* cr) {
    // The card fits an image of 96 by 88: the edge runs from 2 to 94 and from 2 to 86, and its
    // stroke of width 2 reaches one unit further out.
    RoundRect(cr, 2, 2, 92, 84, 10);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kBlue);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // From M_PI to 2 * M_PI the arc passes over the top, and the fill closes it with a straight
    // line at y = 44, leaving the upper half of the sun.
    cairo_arc(cr, 48, 44, 18, M_PI, 2 * M_PI);
    Set(cr, kOrange);
    cairo_fill(cr);
    // Five rays stand 30 degrees apart. Values 0 and 6 are left out because those rays would lie
    // flat along the horizon. For i = 3 the angle points straight up, and the ray goes from (48,
    // 22) to (48, 14). The sun's orange is still the source when they are stroked.
    for (int i = 1; i < 6; i++) {
        double a = M_PI + i * M_PI / 6;
        cairo_move_to(cr, 48 + 22 * cos(a), 44 + 22 * sin(a));
        cairo_line_to(cr, 48 + 30 * cos(a), 44 + 30 * sin(a));
    }
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 46);
    cairo_line_to(cr, 82, 46);
    Set(cr, kBlue);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 17);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "Solquen", &e);
    // Centres the ink on (48, 72) in the same way as LetterTile does; the text takes the blue of
    // the horizon line.
    cairo_move_to(cr, 48 - e.width / 2 - e.x_bearing, 72 - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, "Solquen");
}

// Picture 317: the discount offers, a price tag with a percent sign.
void PriceTag(cairo_t* cr) {
    cairo_move_to(cr, 4, 16);
    cairo_line_to(cr, 12, 6);
    cairo_line_to(cr, 28, 6);
    cairo_line_to(cr, 28, 26);
    cairo_line_to(cr, 12, 26);
    cairo_close_path(cr);
    Set(cr, kRed);
    cairo_fill(cr);
    // The string hole is a white dot painted over the red, so it is not transparent.
    cairo_arc(cr, 10, 16, 2, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 24, 10);
    cairo_line_to(cr, 16, 22);
    cairo_stroke(cr);
    // The rings are stroked one at a time: two arcs in one path would be joined by a line across
    // the percent sign.
    cairo_arc(cr, 17, 11.5, 1.8, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, 23, 20.5, 1.8, 0, 2 * M_PI);
    cairo_stroke(cr);
}

// A page-turning arrow, pointing left or right.
void PageArrow(cairo_t* cr, bool left) {
    // The right-hand values are the left-hand ones mirrored as 32 - x (5 and 27, 17 and 15, 27 and
    // 5), so a single outline serves both directions. The heights need no change, as the arrow is
    // symmetric about y = 16.
    double tip = left ? 5 : 27, back = left ? 17 : 15, end = left ? 27 : 5;
    cairo_move_to(cr, tip, 16);
    cairo_line_to(cr, back, 5);
    cairo_line_to(cr, back, 11);
    cairo_line_to(cr, end, 11);
    cairo_line_to(cr, end, 21);
    cairo_line_to(cr, back, 21);
    cairo_line_to(cr, back, 27);
    cairo_close_path(cr);
    Set(cr, kBlue);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A red disc with a white cross: closes the window.
void CloseDisc(cairo_t* cr) {
    cairo_arc(cr, 16, 16, 12, 0, 2 * M_PI);
    Set(cr, kRed);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 11, 11);
    cairo_line_to(cr, 21, 21);
    cairo_move_to(cr, 21, 11);
    cairo_line_to(cr, 11, 21);
    cairo_stroke(cr);
}

// A framed picture of a hill under the sun: the company logo.
void Picture(cairo_t* cr) {
    cairo_rectangle(cr, 3, 6, 26, 20);
    Set(cr, kPaper);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 22, 12, 3, 0, 2 * M_PI);
    Set(cr, kOrange);
    cairo_fill(cr);
    // The hill has peaks at (12, 14) and (21, 17). Its base at y = 24 and its sides at 5 and 27
    // keep it clear of the frame.
    cairo_move_to(cr, 5, 24);
    cairo_line_to(cr, 12, 14);
    cairo_line_to(cr, 18, 20);
    cairo_line_to(cr, 21, 17);
    cairo_line_to(cr, 27, 24);
    cairo_close_path(cr);
    Set(cr, kGreen);
    cairo_fill(cr);
}

// A banknote with its round mark: a payment taken.
void Banknote(cairo_t* cr) {
    RoundRect(cr, 3, 9, 26, 15, 2);
    Set(cr, kGreen);
    cairo_fill_preserve(cr);
    Set(cr, kGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, 16, 16.5, 4.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // The two side bands lie symmetrically about x = 16, 5.5 to 8.5 and 23.5 to 26.5. At 60
    // percent white the green shows through, which makes them paler than the ring.
    cairo_rectangle(cr, 5.5, 11.5, 3, 10);
    cairo_rectangle(cr, 23.5, 11.5, 3, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// A page laid out in blocks: the document's layout.
void LayoutSheet(cairo_t* cr) {
    Sheet(cr);
    // The blocks go over the sheet's text lines, and at 80 percent those lines remain faintly
    // visible through them.
    Set(cr, kBlue, 0.8);
    cairo_rectangle(cr, 9.5, 11, 6, 5);
    cairo_rectangle(cr, 17, 11, 6, 2);
    cairo_rectangle(cr, 9.5, 19, 13.5, 6);
    cairo_fill(cr);
}

// A sheet with a red band reading PDF.
void PdfSheet(cairo_t* cr) {
    Sheet(cr);
    // The band runs from x = 4 to 28, wider than the sheet at 7 to 26, so that it seems to be
    // wrapped around it.
    cairo_rectangle(cr, 4, 17, 24, 10);
    Set(cr, kRed);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 8.5);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "PDF", &extents);
    // Centred across the icon by its ink, but with a fixed baseline: at y = 25.5 the capitals
    // stand 1.5 units above the band's lower edge at 27.
    cairo_move_to(cr, 16 - extents.width / 2 - extents.x_bearing, 25.5);
    cairo_show_text(cr, "PDF");
}

// The calendar with a circling arrow: issued again on a schedule.
void RecurringCalendar(cairo_t* cr) {
    Calendar(cr);
    // The disc has the same place and size as the one in Badge, so this icon lines up with the
    // others. The arrow is drawn here because Badge has no such sign.
    cairo_arc(cr, 23, 23, 7, 0, 2 * M_PI);
    Set(cr, kBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.8);
    // The arc turns from 18 to 288 degrees and leaves its gap at the upper right. The triangle
    // below sits over its end, near (24.2, 19.4).
    cairo_arc(cr, 23, 23, 3.8, M_PI * 0.1, M_PI * 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, 24.5, 17.5);
    cairo_line_to(cr, 27, 19.8);
    cairo_line_to(cr, 23.8, 20.8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

constexpr Rgb kFacebook{0.23, 0.35, 0.60};
constexpr Rgb kTwitter{0.11, 0.63, 0.95};
constexpr Rgb kLinkedIn{0.00, 0.47, 0.71};

// One picture to draw. The context is handed to the drawing without scaling, so a unit is a pixel
// unless the drawing scales itself, and changing the size enlarges the canvas but not the shapes.
struct Icon {
    int id;
    int size;
    // A plain function pointer, so a lambda in the table converts to it only if it captures
    // nothing; parameters such as a badge's colour are written inside its body.
    void (*draw)(cairo_t*);
    int height = 0;  // 0: as wide as high
};

// The id becomes the file name, so it must be unique: a second entry with the same id would
// overwrite the first one's file. The order of entries has no effect on the result. Where an entry
// combines drawings, they are painted in the order written, the base before its badge.
const Icon kIcons[] = {
    {50, 128, HomeBackdrop},                                                       // home diagram backdrop
    {300, 32, [](cairo_t* cr) { Folder(cr); Badge(cr, kBlue, '>'); }},            // files from another program
    {301, 32, Gear},                                                               // options
    {302, 32, HelpMark},                                                           // help
    {305, 16, [](cairo_t* cr) { LetterTile(cr, kFacebook, "f"); }},                // Facebook page
    {306, 16, [](cairo_t* cr) { LetterTile(cr, kTwitter, "t"); }},                 // Twitter page
    {312, 32, Tiles},                                                              // program catalogue
    {313, 16, Bullet},                                                             // catalogue feature bullet
    {314, 32, [](cairo_t* cr) { Magnifier(cr, 14, 14, 9); }},                      // catalogue search
    {315, 96, MakerBadge, 88},                                                     // maker's page
    {316, 32, Tiles},                                                              // product list
    {317, 32, PriceTag},                                                           // discount offers
    {319, 32, Envelope},                                                           // newsletter
    {320, 32, Printer},                                                            // print (print preview)
    {321, 32, [](cairo_t* cr) { PageArrow(cr, true); }},                           // previous page
    {322, 32, [](cairo_t* cr) { PageArrow(cr, false); }},                          // next page
    {323, 32, CloseDisc},                                                          // close (print preview)
    {324, 16, [](cairo_t* cr) { LetterTile(cr, kFacebook, "f"); TileMark(cr, false); }},  // share on Facebook
    {325, 16, [](cairo_t* cr) { LetterTile(cr, kFacebook, "f"); TileMark(cr, true); }},   // like on Facebook
    {326, 16, [](cairo_t* cr) { LetterTile(cr, kTwitter, "t"); TileMark(cr, false); }},   // share on Twitter
    {327, 16, [](cairo_t* cr) { LetterTile(cr, kLinkedIn, "in"); }},               // share on LinkedIn
    {303, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kGreen, '>'); }},             // export
    {332, 32, Share},                                                              // share
    {347, 16, SyncState},                                                          // status-bar part
    {351, 32, Envelope},                                                           // mail
    {352, 32, Printer},                                                            // print
    {353, 32, [](cairo_t* cr) { Printer(cr); Magnifier(cr, 22, 22, 5); }},         // print preview
    {354, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kRed, '='); }},               // document output
    {355, 32, Calendar},                                                           // schedule
    {357, 32, [](cairo_t* cr) { InfoCircle(cr, 32); }},                            // information
    {358, 32, [](cairo_t* cr) { Magnifier(cr, 13, 13, 8); Badge(cr, kOrange, '>'); }},  // find next
    {359, 32, [](cairo_t* cr) { Magnifier(cr, 13, 13, 8); }},                      // find
    {362, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kBlue, '='); }},              // statement
    {363, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kOrange, '+'); }},            // new quote
    {365, 32, [](cairo_t* cr) { Magnifier(cr, 13, 13, 8); Badge(cr, kGreen, '>'); }},   // find again
    {366, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kOrange, '='); }},            // duplicate
    {367, 32, BarChart},                                                           // reports
    {368, 32, ListRows},                                                           // lists
    {371, 48, BarChart},                                                           // report view
    {372, 32, [](cairo_t* cr) { GroupList(cr); Badge(cr, kBlue, 'v'); }},         // customer list
    {374, 32, [](cairo_t* cr) { ListRows(cr); Badge(cr, kOrange, 'v'); }},        // quote list
    {375, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kOrange, '='); Badge(cr, kBlue, '>'); }},  // edit the item
    {376, 32, GroupList},                                                          // group list
    {377, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kGreen, 'v'); }},             // choose
    {378, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kGreen, '+'); }},             // new
    {380, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kRed, 'x'); }},               // delete
    {381, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kBlue, '>'); }},              // open
    {382, 32, [](cairo_t* cr) { Calendar(cr); Badge(cr, kGreen, '>'); }},         // run what is due now
    {384, 32, [](cairo_t* cr) { Magnifier(cr, 14, 14, 9); }},                      // search
    {385, 32, [](cairo_t* cr) { GroupList(cr); Badge(cr, kGreen, 'v'); }},        // item list
    {389, 32, [](cairo_t* cr) { Sheet(cr); Badge(cr, kBlue, '+'); }},              // copy
    {390, 32, DropDownArrow},                                                      // more
    {395, 32, Picture},                                                            // company logo
    {396, 32, Banknote},                                                           // payment
    {397, 32, CloseDisc},                                                          // close
    {398, 32, LayoutSheet},                                                        // document layout
    {399, 32, PdfSheet},                                                           // save as PDF
    {400, 32, RecurringCalendar},                                                  // set as recurring
};

bool WritePng(cairo_surface_t* surface, const std::string& path) {
    // A false result covers a path that can't be opened; the png folder has to exist already,
    // since cairo creates no folders.
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// PNG bytes of a surface, for the cursor file's single image.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    // Cairo may deliver the PNG in several pieces, so the bytes are added at the end and never
    // replace what is there. The closure is the vector whose address WriteCursor passes.
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Low byte first, the order Windows cursor files use: 300, or 0x012C, becomes 2C 01.
void Put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, unsigned v) {
    // The lower half goes first, so the whole number is little-endian too: 22 becomes 16 00 00 00
    // in hexadecimal.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A Windows cursor file (type 2) holding one PNG image with its hot spot.
bool WriteCursor(cairo_surface_t* surface, int hotX, int hotY, const std::string& path) {
    // The PNG is made in memory first because its length has to stand in the directory entry ahead
    // of its bytes.
    std::vector<uint8_t> png;
    if (cairo_surface_write_to_png_stream(surface, Append, &png) != CAIRO_STATUS_SUCCESS) return false;
    int size = cairo_image_surface_get_width(surface);
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 2);
    Put16(file, 1);
    // The width is written for the height too, so the surface must be square. The fields hold one
    // byte each; a width of 256 would be stored as 0, which the format reads as 256.
    file.push_back(uint8_t(size));
    file.push_back(uint8_t(size));
    file.push_back(0);
    file.push_back(0);
    // In a cursor file these two fields hold the hot spot, in pixels from the upper left corner;
    // an icon file has other data in this place.
    Put16(file, unsigned(hotX));
    Put16(file, unsigned(hotY));
    Put32(file, unsigned(png.size()));
    // The image starts after the header of 6 bytes and one directory entry of 16. A second image
    // would add another entry and move this offset.
    Put32(file, 22);
    file.insert(file.end(), png.begin(), png.end());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    // The file is closed even after a short write, as fclose stands first in the condition. Its
    // result counts as well, because buffered bytes may reach the disk only at this point.
    return fclose(f) == 0 && ok;
}

// Cursor 346: a pen whose tip (the hot spot) is at the lower left.
void PenCursor(cairo_t* cr) {
    // The first point is the tip, and main passes the same (2, 29) as the hot spot. Move both
    // together, or clicks will land beside the pen's point.
    cairo_move_to(cr, 2, 29);
    cairo_line_to(cr, 4, 22);
    cairo_line_to(cr, 22, 4);
    cairo_line_to(cr, 27, 9);
    cairo_line_to(cr, 9, 27);
    cairo_close_path(cr);
    Set(cr, kOrange);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    // A failed image is counted and the run goes on, so one bad path doesn't hold back the
    // remaining pictures; the exit code then reports 1.
    int failures = 0;
    for (const Icon& icon : kIcons) {
        // A new ARGB32 surface is fully transparent, so whatever a drawing leaves unpainted stays
        // see-through. A fresh surface and context for each icon also keep line caps, scaling and
        // colours from leaking into the next one.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.size,
                                                              icon.height ? icon.height : icon.size);
        cairo_t* cr = cairo_create(surface);
        icon.draw(cr);
        // This releases the context alone; the surface holds the finished pixels and has to live
        // until it has been written.
        cairo_destroy(cr);
        if (!WritePng(surface, root + "/png/" + std::to_string(icon.id) + ".png")) failures++;
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    PenCursor(cr);
    cairo_destroy(cr);
    if (!WriteCursor(surface, 2, 29, root + "/cur/346.cur")) failures++;
    cairo_surface_destroy(surface);
    if (failures) fprintf(stderr, "%d images not written\n", failures);
    return failures ? 1 : 0;
}
