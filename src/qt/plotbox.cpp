#include "qt/plotbox.h"

#include <QPainter>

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

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The device raster is drawn one to one; the logical one, where it must stand in
    // for it, with each pixel a block: no smoothing, so the points stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image_);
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
