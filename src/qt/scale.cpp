// The window drawn at a scale (controls/layout.h): every widget's place and size, the
// fonts, the lines and the plot's drawing, at 100 % to 300 %. The window takes the
// largest scale at which it fits its client area, whole and with its proportions,
// centred; Ctrl+Plus, Ctrl+Minus and Ctrl+0 size the window for the next step. The
// form sees none of it: the plot hands it pointer positions in its own pixels.
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

#include "qt/fonts.h"
#include "qt/mainwindow.h"
#include "qt/plotbox.h"

namespace window::qt {

namespace {

QFont scaledFont(const QFont& font, double scale) {
    QFont scaled = font;
    scaled.setPointSizeF(font.pointSizeF() * scale);
    return scaled;
}

}  // namespace

QRect MainWindow::placed(const layout::Item& item) const {
    const layout::PixelRect r = layout::placeAt(item, scale_);
    QRect rect(r.left, r.top, r.width, r.height);
    if (item.container.empty()) rect.translate(origin_);
    return rect;
}

QPointF MainWindow::plotPoint(QPointF drawing) const {
    const QWidget* canvas = plot_->input;
    return {drawing.x() * canvas->width() / plot::Surface::kImageWidth,
            drawing.y() * canvas->height() / plot::Surface::kImageHeight};
}

QPointF MainWindow::drawingPoint(QPointF onCanvas) const {
    const QWidget* canvas = plot_->input;
    return {onCanvas.x() * plot::Surface::kImageWidth / canvas->width(),
            onCanvas.y() * plot::Surface::kImageHeight / canvas->height()};
}

void MainWindow::zoom(int direction) {
    setScale(layout::zoomStep(scale_, direction));
}

void MainWindow::setScale(double scale) {
    if (isMaximized() || isFullScreen()) showNormal();
    setClientSize({layout::scaledClientWidth(scale), layout::scaledClientHeight(scale)});
}

void MainWindow::setClientSize(QSize size) {
    size = size.expandedTo(minimumSize());
    if (const QScreen* screen = this->screen()) {
        // The window stays whole on its screen, its title bar and borders too: a size
        // that would not fit is the largest of its proportions that does.
        const QSize decorations = frameGeometry().size() - this->size();
        const QSize room = screen->availableGeometry().size() - decorations;
        if (size.width() > room.width() || size.height() > room.height()) {
            const double fit = layout::scaleToFit(room.width(), room.height());
            size = QSize(layout::scaledClientWidth(fit), layout::scaledClientHeight(fit))
                       .boundedTo(room)
                       .expandedTo(minimumSize());
        }
    }
    resize(size);
    // A platform may confirm the size later (resizeEvent): the window is drawn for the
    // size asked for at once.
    drawAtScale(size);
    keepOnScreen(size);
}

void MainWindow::keepOnScreen(QSize client) {
    const QScreen* screen = this->screen();
    if (!screen) return;
    // Where the user put it, moved up or left only as far as its new size needs.
    const QRect available = screen->availableGeometry();
    const QRect frame(frameGeometry().topLeft(), frameGeometry().size() - size() + client);
    const QPoint to(
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width())),
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height())));
    if (to != frame.topLeft()) move(to);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawAtScale(event->size());
}

void MainWindow::drawAtScale(QSize client) {
    const double scale = layout::scaleToFit(client.width(), client.height());
    const QPoint origin(std::max(0, (client.width() - layout::scaledClientWidth(scale)) / 2),
                        std::max(0, (client.height() - layout::scaledClientHeight(scale)) / 2));
    // The widgets are built at 100 %: a window at the layout's size has nothing to do.
    if (scale == scale_ && origin == origin_) return;
    scale_ = scale;
    origin_ = origin;
    setFont(scaledFont(baseFont_, scale));
    for (Entry& entry : entries_) {
        const QRect rect = placed(*entry.item);
        switch (entry.control->kind) {
            case Kind::PictureBox: {
                auto* box = static_cast<PlotBox*>(entry.widget);
                box->setScale(scale);
                box->move(rect.topLeft());
                break;
            }
            case Kind::Label: {
                auto* label = static_cast<QLabel*>(entry.widget);
                if (entry.item->font == layout::FontRole::Axis)
                    label->setFont(scaledFont(axisFont_, scale));
                if (entry.item->font == layout::FontRole::Link)
                    label->setFont(scaledFont(linkFont(baseFont_), scale));
                label->setGeometry(
                    QRect(rect.topLeft(), labelSize(*label, *entry.item, rect.size())));
                break;
            }
            default:
                entry.widget->setGeometry(rect);
                break;
        }
    }
    if (plot_) syncPlot(*plot_);
    update();
}

}  // namespace window::qt
