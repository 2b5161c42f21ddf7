#include "ui/BootRenderer.h"

#include "bitmap/ScreenColours.h"
#include "bitmap/ScreenShape.h"
#include "files/FileError.h"
#include "ui/StandInLogo.h"
#include "ui/TextScreenFont.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tavirel {

namespace {

// The text screen: 80 x 25 cells of 9 x 16 pixels on VGA (720 x 400), 8 x 16 on the PC-98
// (640 x 400), light grey on black. Our note stands in yellow on its last row.
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellHeight = 16;
constexpr QRgb kTextBlack = 0xFF000000;
constexpr QRgb kTextGrey = 0xFFAAAAAA;
constexpr QRgb kNoteYellow = 0xFFFFFF55;
enum TextIndex : std::uint8_t { kBlack, kGrey, kYellow };

const char* const kSafeText =
    QT_TRANSLATE_NOOP("BootView", "コンピュータの電源を切る準備ができました。");

int cellWidth(ScreenHardware machine) {
    return machine == ScreenHardware::Vga ? 9 : 8;
}

// The fixed-pitch face of the Japanese font, which the program needs anyway: its Latin
// letters are half a cell and its kana and kanji a whole one, as on a DOS/V text screen.
QFont textFont() {
    QFont font(textScreenFontFamily());
    font.setPixelSize(kCellHeight - 1);
    // The strokes of the hardware's font are two dots wide.
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

std::optional<LogoPicture> logoFromBytes(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    try {
        return decodeLogoPicture(*bytes);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

BootRenderer::BootRenderer(BootLogos logos, Language language)
    : logos_(std::move(logos)), language_(language) {
    for (const auto& logo : logos_)
        if (logo) {
            machine_ = logo->hardware;
            break;
        }
}

BootCast BootRenderer::cast() const {
    return {true, logos_[0] ? logos_[0]->cycles() : true, logos_[1].has_value(),
            logos_[2].has_value()};
}

const LogoPicture& BootRenderer::startLogo() const {
    if (logos_[0]) return *logos_[0];
    if (!standIn_) standIn_ = standInStartLogo(language_);
    return *standIn_;
}

void BootRenderer::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    placed_.erase(BootScreen::StartText);
    placed_.erase(BootScreen::SafeText);
}

void BootRenderer::setOutputSize(QSize size) {
    if (size == size_) return;
    size_ = size;
    placed_.clear();
}

QString BootRenderer::startText() {
    // What the machine prints, in every language.
    return QStringLiteral("Starting Windows 95...");
}

QString BootRenderer::safeText() const {
    return inLanguage(language_, "BootView", kSafeText);
}

BootRenderer::Source BootRenderer::textScreen(const QString& text, bool centred) const {
    const int cell = cellWidth(machine_);
    QImage canvas(cell * kColumns, kCellHeight * kRows, QImage::Format_RGB32);
    canvas.fill(kTextBlack);
    {
        QPainter p(&canvas);
        p.setFont(textFont());
        const QFontMetrics metrics(p.font());
        const auto write = [&](const QString& line, int row, QRgb colour, bool centre) {
            // Each character in its own cells; a wide one takes two.
            std::vector<std::pair<QString, int>> cells;
            int columns = 0;
            for (const QChar ch : line) {
                const int span = metrics.horizontalAdvance(ch) > cell * 3 / 2 ? 2 : 1;
                cells.emplace_back(QString(ch), span);
                columns += span;
            }
            int column = centre ? std::max(0, (kColumns - columns) / 2) : 0;
            p.setPen(QColor::fromRgb(colour));
            for (const auto& [glyph, span] : cells) {
                if (column + span > kColumns) break;
                p.drawText(QRect(column * cell, row * kCellHeight, span * cell, kCellHeight),
                           Qt::AlignCenter, glyph);
                column += span;
            }
        };
        write(text, centred ? kRows / 2 : 0, kTextGrey, centred);
        if (!note_.isEmpty()) write(note_, kRows - 1, kNoteYellow, false);
    }
    Source s;
    s.width = canvas.width();
    s.height = canvas.height();
    s.indices.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < s.width; ++x) {
            const QRgb c = row[x] | 0xFF000000;
            s.indices[static_cast<std::size_t>(y * s.width + x)] = c == kTextBlack    ? kBlack
                                                                   : c == kNoteYellow ? kYellow
                                                                                      : kGrey;
        }
    }
    return s;
}

const LogoPicture* BootRenderer::logoOf(BootScreen screen) const {
    if (screen == BootScreen::StartLogo) return &startLogo();
    const std::optional<LogoPicture>* logo = nullptr;
    if (screen == BootScreen::Wait) logo = &logos_[1];
    if (screen == BootScreen::PowerOff) logo = &logos_[2];
    return logo && *logo ? &**logo : nullptr;
}

BootRenderer::Source BootRenderer::source(BootScreen screen) const {
    if (const LogoPicture* logo = logoOf(screen)) {
        Source s;
        s.width = logo->width;
        s.height = logo->height;
        s.logo = logo;
        return s;
    }
    // A screen whose logo is missing is the text screen, as the machine shows it then.
    if (screen == BootScreen::SafeText) return textScreen(safeText(), true);
    return textScreen(startText(), false);
}

BootRenderer::Placed& BootRenderer::placed(BootScreen screen) {
    const auto found = placed_.find(screen);
    if (found != placed_.end()) return found->second;
    Placed& s = placed_[screen];
    s.source = source(screen);
    s.rect = displayRect(size_.width(), size_.height());
    s.columnEdges = pixelEdges(s.source.width, s.rect.width);
    for (int x = 0; x < s.rect.width; ++x)
        s.columns.push_back(sourcePixel(x, s.source.width, s.rect.width));
    for (int y = 0; y < s.rect.height; ++y)
        s.rows.push_back(sourcePixel(y, s.source.height, s.rect.height));
    return s;
}

const QRegion& BootRenderer::cycles(BootScreen screen) {
    Placed& s = placed(screen);
    if (s.cyclesKnown) return s.cycles;
    s.cyclesKnown = true;
    const LogoPicture* logo = s.source.logo;
    if (!logo || !logo->cycles() || s.rect.width <= 0 || s.rect.height <= 0) return s.cycles;
    // One band per source row that holds rotating entries, from its first to its last.
    const std::vector<int> rows = pixelEdges(s.source.height, s.rect.height);
    const auto first = static_cast<std::uint8_t>(logo->count);
    const auto end = logo->paletteSize;
    QList<QRect> bands;
    for (int y = 0; y < s.source.height; ++y) {
        const std::uint8_t* row =
            s.source.pixels() + static_cast<std::ptrdiff_t>(y) * s.source.width;
        int left = -1, right = -1;
        for (int x = 0; x < s.source.width; ++x)
            if (row[x] >= first && row[x] < end) {
                if (left < 0) left = x;
                right = x;
            }
        const auto top = rows[static_cast<std::size_t>(y)];
        const auto bottom = rows[static_cast<std::size_t>(y + 1)];
        if (left < 0 || bottom == top) continue;
        const auto x0 = s.columnEdges[static_cast<std::size_t>(left)];
        const auto x1 = s.columnEdges[static_cast<std::size_t>(right + 1)];
        if (x1 > x0) bands.append(QRect(s.rect.x + x0, s.rect.y + top, x1 - x0, bottom - top));
    }
    s.cycles.setRects(bands.constData(), static_cast<int>(bands.size()));
    return s.cycles;
}

QList<QRgb> BootRenderer::colours(const BootFrame& frame) const {
    QList<QRgb> table(256, kTextBlack);
    const LogoPicture* logo = logoOf(frame.screen);
    if (!logo) {
        table[kGrey] = kTextGrey;
        table[kYellow] = kNoteYellow;
        return table;
    }
    const auto shown = displayedColours(*logo, frame.step);
    for (std::size_t i = 0; i < shown.size(); ++i)
        table[static_cast<qsizetype>(i)] = 0xFF000000 | shown[i];
    return table;
}

QImage BootRenderer::frameImage(const BootFrame& frame) {
    const Placed& s = placed(frame.screen);
    QImage image(size_.expandedTo(QSize(1, 1)), QImage::Format_Indexed8);
    image.fill(0); // the border: entry 0, or the text screen's black
    if (s.rect.width > 0 && s.rect.height > 0)
        spreadIndices(s.source.pixels(), s.source.width, s.source.height,
                      image.scanLine(s.rect.y) + s.rect.x, s.rect.width, s.rect.height,
                      static_cast<int>(image.bytesPerLine()));
    image.setColorTable(colours(frame));
    return image;
}

QRegion BootRenderer::changedRegion(const BootFrame& from, const BootFrame& to) {
    if (from == to) return {};
    if (from.screen != to.screen) return QRegion(QRect(QPoint(0, 0), size_));
    return cycles(to.screen);
}

namespace {

// One row of a picture spread over the output: from column `from` up to `to` (counted from
// the picture's left edge) into `out`, which stands for column `from`, each source pixel's
// colour over its span edges[i] .. edges[i + 1], beginning with source pixel `first`.
using Spread = void (*)(QRgb* out, const std::uint8_t* in, const int* edges, int first, int from,
                        int to, const QRgb* table);

// The exact spans of any width, cut at `from` and `to`.
void spreadExactly(QRgb* out, const std::uint8_t* in, const int* edges, int sx, int from, int to,
                   const QRgb* table) {
    for (; edges[sx] < to; ++sx)
        std::fill(out + (std::max(edges[sx], from) - from),
                  out + (std::min(edges[sx + 1], to) - from), table[in[sx]]);
}

// `colour` into o[0], o[1], ...: one store each, no loop.
template <std::size_t... I> void fillRun(QRgb* o, QRgb colour, std::index_sequence<I...>) {
    ((o[I] = colour), ...);
}

// The same when no span is wider than Widest: each span that ends before `to` is written as
// Widest pixels in a row and the next span writes over what lay beyond it, so that the
// inner loop has a fixed length. A full screen of cycling colours is more than a million
// pixels a step, and these are most of the step's cost.
template <std::size_t Widest>
void spreadFixed(QRgb* out, const std::uint8_t* in, const int* edges, int sx, int from, int to,
                 const QRgb* table) {
    if (edges[sx] < from) {
        spreadExactly(out, in, edges, sx, from, std::min(edges[sx + 1], to), table);
        ++sx;
    }
    for (; edges[sx] + static_cast<int>(Widest) <= to; ++sx)
        fillRun(out + (edges[sx] - from), table[in[sx]], std::make_index_sequence<Widest>{});
    spreadExactly(out, in, edges, sx, from, to, table);
}

Spread spreadFor(const std::vector<int>& edges) {
    int widest = 0;
    for (std::size_t i = 1; i < edges.size(); ++i)
        widest = std::max(widest, edges[i] - edges[i - 1]);
    constexpr std::array<Spread, 9> kFixed{nullptr,        spreadFixed<1>, spreadFixed<2>,
                                           spreadFixed<3>, spreadFixed<4>, spreadFixed<5>,
                                           spreadFixed<6>, spreadFixed<7>, spreadFixed<8>};
    return widest >= 1 && widest <= 8 ? kFixed[static_cast<std::size_t>(widest)] : spreadExactly;
}

// The 32-bit picture that `painter` draws into, and where the widget's origin lies in it,
// when the pixels may be written there directly: a painter that only moves what it draws onto
// an image of one device pixel per pixel. Else nothing, and the painter draws.
QImage* directTarget(QPainter& painter, QPoint& origin) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QTransform t = painter.deviceTransform();
    const bool moveOnly = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                          t.dy() == std::floor(t.dy());
    const QImage::Format f = image->format();
    const bool rgb32 = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                       f == QImage::Format_ARGB32_Premultiplied;
    // Written in place only where writing cannot copy the image away from the painter.
    if (!moveOnly || !rgb32 || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    origin = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    return image;
}

} // namespace

void BootRenderer::paint(QPainter& painter, const QRegion& region, const BootFrame& frame) {
    if (size_.isEmpty()) return;
    const Placed& s = placed(frame.screen);
    const QList<QRgb> colourTable = colours(frame);
    const QRgb* table = colourTable.constData();
    const QRgb border = table[0];
    const int left = s.rect.x, right = s.rect.x + s.rect.width;
    const std::size_t sw = static_cast<std::size_t>(s.source.width);

    const Spread spread = spreadFor(s.columnEdges);
    // One output row from x0 to x1: border, then each source pixel's colour over its span.
    const auto makeRow = [&](QRgb* out, int y, int x0, int x1) {
        const int inLeft = std::clamp(left, x0, x1), inRight = std::clamp(right, x0, x1);
        std::fill(out, out + (inLeft - x0), border);
        if (inLeft < inRight) {
            const int from = inLeft - left;
            spread(out + (inLeft - x0), s.source.pixels() + sw * static_cast<std::size_t>(y),
                   s.columnEdges.data(), s.columns[static_cast<std::size_t>(from)], from,
                   inRight - left, table);
        }
        std::fill(out + (inRight - x0), out + (x1 - x0), border);
    };
    // Rows y0..y1 of the output into `rowAt(y)`: a row the spread repeats is a copy of the
    // one above it.
    const auto makeRows = [&](int y0, int y1, int x0, int x1, auto rowAt) {
        int made = -1; // the source row of the row above
        for (int y = y0; y < y1; ++y) {
            QRgb* out = rowAt(y);
            const int inside = y - s.rect.y;
            if (inside < 0 || inside >= s.rect.height) {
                std::fill_n(out, x1 - x0, border);
                made = -1;
                continue;
            }
            const int sy = s.rows[static_cast<std::size_t>(inside)];
            if (sy == made && y > y0)
                std::memcpy(out, rowAt(y - 1), static_cast<std::size_t>(x1 - x0) * sizeof(QRgb));
            else
                makeRow(out, sy, x0, x1);
            made = sy;
        }
    };

    const QRect all(QPoint(0, 0), size_);
    QPoint origin;
    QImage* target = directTarget(painter, origin);
    for (const QRect& asked : region) {
        QRect r = asked & all;
        if (target) r &= target->rect().translated(-origin);
        if (r.isEmpty()) continue;
        const int x0 = r.x(), x1 = r.x() + r.width();
        if (target) {
            // Straight into the window's picture: no pass over the pixels but this one.
            makeRows(r.y(), r.y() + r.height(), x0, x1, [&](int y) {
                return reinterpret_cast<QRgb*>(target->scanLine(y + origin.y())) + x0 + origin.x();
            });
            continue;
        }
        // Else a band of rows at a time through a small buffer that the painter draws.
        constexpr int kBand = 64;
        if (buffer_.width() < r.width())
            buffer_ = QImage(std::max(r.width(), size_.width()), kBand, QImage::Format_RGB32);
        for (int top = r.y(); top < r.y() + r.height(); top += kBand) {
            const int rows = std::min(kBand, r.y() + r.height() - top);
            makeRows(top, top + rows, x0, x1,
                     [&](int y) { return reinterpret_cast<QRgb*>(buffer_.scanLine(y - top)); });
            painter.drawImage(QPoint(x0, top), buffer_, QRect(0, 0, r.width(), rows));
        }
    }
}

} // namespace tavirel
