#include "qt/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QString>

#include <algorithm>

#include "qt/mainwindow.h"

namespace window::qt {

namespace {

// The layout is made for the metrics of Liberation Sans (Arial's): this sample of
// the window's captions is kSampleEms ems wide in it, at its normal width.
constexpr double kSampleEms = 32.463219;
const QString& sample() {
    static const QString text = QStringLiteral(
        "Posición inicial: Velocidad en el impacto: No realizar gráfica 0123456789,");
    return text;
}

// A face that is not Arial-compatible, as where only DejaVu is installed (wider), is
// narrowed until the sample is no wider than in Liberation Sans at the same stretch,
// so that every caption keeps to its place. The package depends on the Liberation
// fonts; this is for a system without them.
QFont fitted(QFont font) {
    const QString family = QFontInfo(font).family();
    if (family == QLatin1String("Liberation Sans") || family == QLatin1String("Arial")) return font;
    const int wanted = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
    constexpr int kProbePixels = 1000;  // large, so that rounding does not matter
    const double target = kSampleEms * kProbePixels * wanted / 100.0;
    QFont probe = font;
    probe.setPixelSize(kProbePixels);
    int stretch = wanted;
    // The width of a synthesized or condensed face is not quite proportional to the
    // stretch: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        probe.setStretch(stretch);
        const double width = QFontMetricsF(probe).horizontalAdvance(sample());
        if (width <= target) break;
        stretch = std::max(1, static_cast<int>(stretch * target / width));
    }
    font.setStretch(stretch);
    return font;
}

}  // namespace

// The window's default font: an Arial-compatible sans at 8 pt, set a little
// narrower (semi-condensed) so that it takes the widths of the classic 8-pt dialog
// font that the layout was made with: every caption keeps clear of its box.
QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    font.setStretch(QFont::SemiCondensed);
    return fitted(font);
}

// The axis labels: Arial (or its metric twin) at 6.75 pt, regular.
QFont axisFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(6.75);
    return fitted(font);
}

// The web address: the window's face at 12 pt, underlined.
QFont linkFont(const QFont& window) {
    QFont font = window;
    font.setPointSizeF(12);
    font.setUnderline(true);
    return font;
}

// The size of a label for its caption. A label sized to its caption takes the
// caption's extent in its font; an empty caption keeps the size the layout gives.
// A fixed-size label keeps its size, except that one whose caption wraps grows
// down as far as its lines need in the window's font (which may need a pixel more
// than the font the layout was made with).
QSize labelSize(const QLabel& label, const layout::Item& item, QSize given) {
    if (label.text().isEmpty()) return given;
    const QFontMetrics fm(label.font());
    if (item.sizing == layout::Sizing::Fixed) {
        if (!item.wordWrap) return given;
        const QRect lines =
            fm.boundingRect(QRect(QPoint(0, 0), given), Qt::TextWordWrap, label.text());
        return {given.width(), std::max(given.height(), lines.height())};
    }
    const QRect r =
        fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, label.text());
    return {std::max(r.width(), fm.horizontalAdvance(label.text())),
            std::max(r.height(), fm.height())};
}

}  // namespace window::qt
