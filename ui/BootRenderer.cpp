#include "ui/BootRenderer.h"

#include "bitmap/ScreenColours.h"
#include "bitmap/ScreenShape.h"
#include "core/FileError.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTranslator>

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
    QFont font(QStringLiteral("IPAGothic"));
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
    return {logos_[0].has_value(), logos_[0] && logos_[0]->cycles(), logos_[1].has_value(),
            logos_[2].has_value()};
}

void BootRenderer::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    spreads_.erase(BootScreen::StartText);
    spreads_.erase(BootScreen::SafeText);
}

void BootRenderer::setOutputSize(QSize size) {
    if (size == size_) return;
    size_ = size;
    spreads_.clear();
}

QString BootRenderer::startText() {
    // What the machine prints, in every language.
    return QStringLiteral("Starting Windows 95...");
}

QString BootRenderer::safeText() const {
    if (language_ == Language::Japanese) return QString::fromUtf8(kSafeText);
    QTranslator english;
    if (!loadTranslation(english, language_)) return QString::fromUtf8(kSafeText);
    const QString text = english.translate("BootView", kSafeText);
    return text.isEmpty() ? QString::fromUtf8(kSafeText) : text;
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
    const std::optional<LogoPicture>* logo = nullptr;
    if (screen == BootScreen::StartLogo) logo = &logos_[0];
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

BootRenderer::Spread& BootRenderer::spread(BootScreen screen) {
    const auto found = spreads_.find(screen);
    if (found != spreads_.end()) return found->second;
    Spread& s = spreads_[screen];
    s.image = QImage(size_.expandedTo(QSize(1, 1)), QImage::Format_Indexed8);
    s.image.fill(0); // the border: entry 0, or the text screen's black
    const ScreenRect r = displayRect(size_.width(), size_.height());
    const Source from = source(screen);
    const std::uint8_t* indices = from.logo ? from.logo->indices.data() : from.indices.data();
    if (r.width > 0 && r.height > 0)
        spreadIndices(indices, from.width, from.height, s.image.scanLine(r.y) + r.x, r.width,
                      r.height, static_cast<int>(s.image.bytesPerLine()));
    if (from.logo && from.logo->cycles() && r.width > 0 && r.height > 0) {
        // One band per source row that holds rotating entries, from its first to its last.
        const std::vector<int> columns = pixelEdges(from.width, r.width);
        const std::vector<int> rows = pixelEdges(from.height, r.height);
        QList<QRect> bands;
        for (int y = 0; y < from.height; ++y) {
            const std::uint8_t* row = indices + static_cast<std::ptrdiff_t>(y) * from.width;
            int first = -1, last = -1;
            for (int x = 0; x < from.width; ++x)
                if (from.logo->rotates(row[x])) {
                    if (first < 0) first = x;
                    last = x;
                }
            const auto top = rows[static_cast<std::size_t>(y)];
            const auto bottom = rows[static_cast<std::size_t>(y + 1)];
            if (first < 0 || bottom == top) continue;
            const auto left = columns[static_cast<std::size_t>(first)];
            const auto right = columns[static_cast<std::size_t>(last + 1)];
            if (right > left)
                bands.append(QRect(r.x + left, r.y + top, right - left, bottom - top));
        }
        s.cycles.setRects(bands.constData(), static_cast<int>(bands.size()));
    }
    return s;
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
    QImage image = spread(frame.screen).image.copy(QRect(QPoint(0, 0), size_));
    image.setColorTable(colours(frame));
    return image;
}

QRegion BootRenderer::changedRegion(const BootFrame& from, const BootFrame& to) {
    if (from == to) return {};
    if (from.screen != to.screen) return QRegion(QRect(QPoint(0, 0), size_));
    return spread(to.screen).cycles;
}

void BootRenderer::paint(QPainter& painter, const QRegion& region, const BootFrame& frame) {
    if (size_.isEmpty()) return;
    const QImage& picture = spread(frame.screen).image;
    const QList<QRgb> colourTable = colours(frame);
    const QRgb* table = colourTable.constData();
    const QRect all(QPoint(0, 0), size_);
    for (const QRect& asked : region) {
        const QRect r = asked & all;
        if (r.isEmpty()) continue;
        if (buffer_.width() < r.width() || buffer_.height() < r.height())
            buffer_ = QImage(r.size().expandedTo(buffer_.size()), QImage::Format_RGB32);
        // The colour table looked up by hand: QPainter would convert the whole picture.
        for (int y = 0; y < r.height(); ++y) {
            const std::uint8_t* in = picture.constScanLine(r.y() + y) + r.x();
            auto* out = reinterpret_cast<QRgb*>(buffer_.scanLine(y));
            for (int x = 0; x < r.width(); ++x) out[x] = table[in[x]];
        }
        painter.drawImage(r.topLeft(), buffer_, QRect(QPoint(0, 0), r.size()));
    }
}

} // namespace tavirel
