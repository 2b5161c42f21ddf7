#pragma once

#include "bitmap/BootSequence.h"
#include "bitmap/LogoPicture.h"
#include "bitmap/ScreenShape.h"
#include "core/Module1.h"
#include "ui/Language.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>
#include <array>
#include <map>
#include <optional>

class QPainter;

namespace tavirel {

// The logos of the three screens by slot (0 start, 1 wait, 2 power-off); a screen without a
// logo is empty. Without a start logo the machine shows the one Windows 95 carries itself,
// and the start screen a stand-in for it (ui/StandInLogo.h).
using BootLogos = std::array<std::optional<LogoPicture>, kSlotCount>;

// The pictures of the boot screens as an output of a given size shows them: each screen is an
// indexed picture (a logo, or the text screen in its few colours) spread over the largest 4:3
// rectangle, the rest border in the colour of entry 0, and the colour table the colours the
// hardware shows at the frame's step. The full-screen view paints from it, and the command
// line writes its animations from it, so both show the same pixels.
class BootRenderer {
public:
    BootRenderer(BootLogos logos, Language language);

    const BootLogos& logos() const { return logos_; }
    // Which logos the sequence has, for its timeline: a start logo always, the stand-in for
    // Windows' own where there is none.
    BootCast cast() const;
    // Whether the start screen shows the stand-in for Windows' own logo.
    bool showsStandIn() const { return !logos_[0]; }
    // The logo the start screen shows: the start logo, else the stand-in.
    const LogoPicture& startLogo() const;
    // A line of ours at the foot of the text screen, apart from what the machine shows.
    void setNote(const QString& note);
    void setOutputSize(QSize size);
    QSize outputSize() const { return size_; }

    // The whole output at `frame`: Format_Indexed8, its colour table the displayed colours.
    QImage frameImage(const BootFrame& frame);
    // The output pixels that differ between two frames: every one when the screen changes,
    // those of the rotating entries when only the step does, none for the same frame.
    QRegion changedRegion(const BootFrame& from, const BootFrame& to);
    // The displayed colours of `frame`'s screen at its step: 256 entries, the unused black.
    QList<QRgb> colours(const BootFrame& frame) const;
    // Paints `region` of the output at `frame`.
    void paint(QPainter& painter, const QRegion& region, const BootFrame& frame);

    // The text screen's texts in the renderer's language.
    static QString startText();
    QString safeText() const;

private:
    struct Source {
        int width = 0, height = 0;
        std::vector<std::uint8_t> indices; // a text screen's
        const LogoPicture* logo = nullptr; // else the logo's own
        const std::uint8_t* pixels() const { return logo ? logo->indices.data() : indices.data(); }
    };
    // A screen placed on the output: its 4:3 rectangle, the output column where each source
    // column begins, the source row of each output row, and (once asked) where the rotating
    // entries are.
    struct Placed {
        Source source;
        ScreenRect rect;
        std::vector<int> columnEdges, columns, rows;
        bool cyclesKnown = false;
        QRegion cycles;
    };
    const LogoPicture* logoOf(BootScreen screen) const;
    Source source(BootScreen screen) const;
    Source textScreen(const QString& text, bool centred) const;
    Placed& placed(BootScreen screen);
    const QRegion& cycles(BootScreen screen);

    BootLogos logos_;
    mutable std::optional<LogoPicture> standIn_; // drawn when first shown
    Language language_;
    ScreenHardware machine_ = ScreenHardware::Vga; // of the logos, for the text screen's size
    QString note_;
    QSize size_;
    std::map<BootScreen, Placed> placed_; // for size_, made on first use
    QImage buffer_;                       // the displayed pixels of a band of rows
};

// The logo a slot's bytes hold, or nothing when they are no logo (or there are none).
std::optional<LogoPicture> logoFromBytes(const std::optional<std::vector<std::uint8_t>>& bytes);

} // namespace tavirel
