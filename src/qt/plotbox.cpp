#include "qt/plotbox.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "qt/focusstyle.h"

namespace window::qt {

namespace {
constexpr int kBorder = 2;  // pixels of the sunken border on each side
}

PlotCanvas::PlotCanvas(QWidget* parent)
    : QWidget(parent),
      image_(plot::Surface::kImageWidth, plot::Surface::kImageHeight, QImage::Format_RGB32) {
    setFixedSize(plot::Surface::kImageWidth, plot::Surface::kImageHeight);
    // The drawing covers the whole area: nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PlotCanvas::setDrawing(const plot::Surface& surface) {
    if (revision_ == surface.revision()) return;
    showDrawing(surface, surface.deviceRatio());
    revision_ = surface.revision();
}

void PlotCanvas::showDrawing(const plot::Surface& surface, qreal ratio) {
    revision_.reset();
    // At a device pixel ratio above 1 the surface keeps a raster at the device's
    // resolution; at 1, or before it has one for this ratio, the logical one.
    const bool device = !surface.deviceImage().empty() && surface.deviceRatio() == ratio;
    const int width = device ? surface.deviceWidth() : plot::Surface::kImageWidth;
    const int height = device ? surface.deviceHeight() : plot::Surface::kImageHeight;
    const std::vector<std::uint32_t>& pixels = device ? surface.deviceImage() : surface.image();
    if (image_.size() != QSize(width, height)) image_ = QImage(width, height, QImage::Format_RGB32);
    image_.setDevicePixelRatio(device ? surface.deviceRatio() : 1.0);
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(row));
        const std::uint32_t* from = pixels.data() + static_cast<std::size_t>(row) * width;
        for (int column = 0; column < width; ++column) line[column] = 0xFF000000u | from[column];
    }
    update();
}

void PlotCanvas::setMark(QPointF drawing, const QString& label) {
    if (drawing == mark_ && label == markLabel_) return;
    mark_ = drawing;
    markLabel_ = label;
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The device raster is drawn one to one; the logical one, where it must stand in
    // for it, with each pixel a block: no smoothing, so the points stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image_);
    if (markLabel_.isEmpty() || !markShown_) return;
    // The marker: a dark blue ring (3:1 and more against the white plot and its red
    // points) with a white edge that parts it from the black ones, and the time beside it.
    const double scale = double(width()) / plot::Surface::kImageWidth;
    const QPointF at(mark_.x() * scale, mark_.y() * scale);
    if (!QRectF(rect()).adjusted(-1, -1, 1, 1).contains(at)) return;
    const QColor ink(0x00, 0x00, 0xA0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double radius = 4 * scale;
    painter.setPen(QPen(Qt::white, 4 * scale));
    painter.drawEllipse(at, radius, radius);
    painter.setPen(QPen(ink, 2 * scale));
    painter.drawEllipse(at, radius, radius);
    QFont font = this->font();
    font.setPixelSize(std::max(1, int(std::lround(11 * scale))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(markLabel_) + 4 * scale, metrics.height());
    // The time stands inside the plot: left of the point in its right part, under it at the top.
    const double x =
        at.x() > width() * 0.6 ? at.x() - 8 * scale - size.width() : at.x() + 8 * scale;
    const double y =
        at.y() < height() * 0.2 ? at.y() + 4 * scale : at.y() - 4 * scale - size.height();
    const QRectF box(QPointF(x, y), size);
    painter.fillRect(box, QColor(255, 255, 255, 217));
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, markLabel_);
}

void PlotCanvas::focusInEvent(QFocusEvent* event) {
    parentWidget()->update();
    QWidget::focusInEvent(event);
}

void PlotCanvas::focusOutEvent(QFocusEvent* event) {
    parentWidget()->update();
    QWidget::focusOutEvent(event);
}

void PlotBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!canvas_->hasFocus()) return;
    // The focus ring covers the sunken border: the drawing keeps every point.
    QPainter painter(this);
    drawFocusRing(&painter, rect(), palette());
}

PlotBox::PlotBox(QWidget* parent) : QFrame(parent), canvas_(new PlotCanvas(this)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setScale(1);
}

void PlotBox::setScale(double scale) {
    const int border = std::max(kBorder, static_cast<int>(std::lround(kBorder * scale)));
    const QSize area(static_cast<int>(std::lround(plot::Surface::kImageWidth * scale)),
                     static_cast<int>(std::lround(plot::Surface::kImageHeight * scale)));
    setLineWidth(border);
    canvas_->setFixedSize(area);
    canvas_->move(border, border);
    resize(area + QSize(2 * border, 2 * border));
}

}  // namespace window::qt
