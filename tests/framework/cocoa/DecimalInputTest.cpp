// The decimal input as a page of a real dialog (slider and number field in step,
// no echo of its own changes, help to the parent, deletion through the painter base)
// and the image view's transparent paint.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/gui/LDecimalInputControl.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LImageViewControl.h"
#include "framework/platform/LPaintContext.h"
#include "support/window/WindowTestSupport.h"

namespace {

constexpr int kChange = 10004;

struct Host : windowtest::ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id == kChange || id == int('ahlp')) commands.push_back(id);
        else windowtest::ReadyDialog::OnCommand(id, extra);
    }
};

struct Probe : LDecimalInputControl {
    using LDecimalInputControl::LDecimalInputControl;
    using LDecimalInputControl::SetUpdating;
};

std::string Text(LWindow* w, int id) {
    char text[260];
    w->GetControlText(id, text);
    return text;
}

TEST(DecimalInput, SliderAndFieldFollowEachOtherAndTheParentHearsOnce) {
    Host host;
    host.inspect = [&](windowtest::ReadyDialog* d) {
        auto* input = new Probe(kChange, 0.1, 3.0, 2);
        ASSERT_TRUE(input->Attach(d));
        int s = int(d->GetBackingScale());
        input->ArrangeControls(0, 0, 300 * s, 30 * s);
        EXPECT_EQ(input->GetPainterWindow(), input);
        EXPECT_EQ(input->GetMode(), LWindowBackgroundPainter::kModeWindowColor);

        input->SetValue(3.0);
        EXPECT_EQ(input->GetTrackBarPos(LDecimalInputControl::kSliderId), 100);
        EXPECT_EQ(Text(input, LDecimalInputControl::kInputId), "3.00");
        windowtest::PumpUntilIdle();
        EXPECT_TRUE(host.commands.empty());

        input->SetTrackBarPos(LDecimalInputControl::kSliderId, 50);
        input->OnCommand(LDecimalInputControl::kSliderMoved, 0);
        EXPECT_EQ(Text(input, LDecimalInputControl::kInputId), "1.55");
        EXPECT_EQ(host.commands, std::vector<int>{kChange});

        // The control's own moves are not the user's.
        host.commands.clear();
        input->SetValueAndNotify(0.1);
        EXPECT_EQ(host.commands, std::vector<int>{kChange});
        EXPECT_EQ(input->GetTrackBarPos(LDecimalInputControl::kSliderId), 0);
        windowtest::PumpUntilIdle();
        EXPECT_EQ(host.commands.size(), 1u);

        // A typed value moves the slider; text that is no number only gets a tip, the
        // slider staying where it was.
        host.commands.clear();
        input->SetControlText(LDecimalInputControl::kInputId, "1.55");
        input->OnCommand(LDecimalInputControl::kTextEdited, 0);
        EXPECT_EQ(input->GetTrackBarPos(LDecimalInputControl::kSliderId), 50);
        EXPECT_FALSE(input->IsBubbleTipShown());
        input->SetControlText(LDecimalInputControl::kInputId, "9x");
        input->OnCommand(LDecimalInputControl::kTextEdited, 0);
        EXPECT_TRUE(input->IsBubbleTipShown());
        EXPECT_EQ(input->GetTrackBarPos(LDecimalInputControl::kSliderId), 50);
        EXPECT_DOUBLE_EQ(input->GetValue(), 1.55) << "the last value that read";
        EXPECT_EQ(host.commands, (std::vector<int>{kChange, kChange}));

        // Commands of its parts while the control moves them itself change nothing.
        host.commands.clear();
        input->SetUpdating(true);
        input->SetTrackBarPos(LDecimalInputControl::kSliderId, 0);
        input->OnCommand(LDecimalInputControl::kSliderMoved, 0);
        input->OnCommand(LDecimalInputControl::kTextEdited, 0);
        input->SetUpdating(false);
        EXPECT_TRUE(host.commands.empty());
        EXPECT_EQ(Text(input, LDecimalInputControl::kInputId), "9x");

        input->OnHelp();
        EXPECT_EQ(host.commands, std::vector<int>{int('ahlp')});

        // Deleting through the painter base ends the whole control (ASan watches).
        input->Destroy();
        LWindowBackgroundPainter* painter = input;
        delete painter;
        EXPECT_EQ(d->GetContentEventView()->GetBackgroundPainter(), nullptr);
    };
    windowtest::RunReadyDialog(host, 400, 120);
}

class CountingImageView : public LImageViewControl {
public:
    int paints = 0;
    void Paint(LPaintContext& context) override {
        paints++;
        LImageViewControl::Paint(context);
    }
};

TEST(DecimalInput, AnEmptyImageViewPaintsTransparentOnce) {
    windowtest::ReadyDialog dialog;
    CountingImageView view;
    dialog.init = [&](windowtest::ReadyDialog* d) {
        ASSERT_TRUE(d->CreatePaintControl(60, 10, 10, 40, 30, {}));
        ASSERT_TRUE(view.Attach(d, 60));
    };
    dialog.inspect = [&](windowtest::ReadyDialog* d) {
        windowtest::PumpUntil([&] { return view.paints > 0; }, windowtest::kUserWaitMs);
        windowtest::PumpFor(100);
        EXPECT_EQ(view.paints, 1);

        // Painted by hand into an opaque surface: an image fills; without one nothing is
        // drawn and what lies behind shows (a cleared area would be black on a window).
        int s = int(d->GetBackingScale());
        LPixelImage red;
        ASSERT_TRUE(red.CreateSized(4, 4, 0));
        ASSERT_EQ(red.Fill(0xFFFF0000u), 0);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40 * s, 30 * s);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        auto pixel = [&] {
            cairo_surface_flush(surface);
            return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      10 * cairo_image_surface_get_stride(surface) + 40);
        };
        view.SetImage(red);
        view.DispatchPaint(cr, s, 0, 0, 40, 30);
        EXPECT_EQ(pixel(), 0xFFFF0000u);
        LPixelImage empty;
        view.SetImage(empty);
        EXPECT_FALSE(view.GetImage().HasPixels());
        cairo_paint(cr);
        view.DispatchPaint(cr, s, 0, 0, 40, 30);
        EXPECT_EQ(pixel(), 0xFF00FF00u);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    };
    windowtest::RunReadyDialog(dialog, 100, 60);
}

}  // namespace
