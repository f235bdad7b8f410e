// The plot box Dibu on screen: a sunken frame around the drawing area, which
// shows the surface's drawing pixel for pixel and reports the pointer over it.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "plot/surface.h"

namespace window::qt {

// The inner area: plot::Surface::kImageWidth x kImageHeight logical pixels times the
// window's scale, so that at 100 % a logical pixel is a pixel of the drawing; where
// the scale times the device pixel ratio is above 1 it shows the surface's device
// raster at that ratio, a device pixel for each of its pixels.
class PlotCanvas : public QWidget {
  public:
    explicit PlotCanvas(QWidget* parent);

    // Takes the surface's drawing when it changed since the last call, at the ratio of its
    // device raster (the window's scale times the screen's ratio).
    void setDrawing(const plot::Surface& surface);
    // Shows the surface's drawing at a device pixel ratio of `ratio`: its device raster
    // where it keeps one at that ratio, else its logical image (a picture of the plot
    // at a resolution other than the screen's shows a drawing made for it). The next
    // setDrawing takes the surface it is given again.
    void showDrawing(const plot::Surface& surface, qreal ratio);

    // The cursor's marker over the drawing (never in it): a ring at `drawing` (in the
    // drawing's logical pixels) with `label` beside it; nothing with no label.
    void setMark(QPointF drawing, const QString& label);
    // While a picture of the plot is made, the marker stays out of it.
    void setMarkShown(bool shown) { markShown_ = shown; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QImage image_;
    std::optional<std::uint64_t> revision_;
    QPointF mark_;
    QString markLabel_;
    bool markShown_ = true;
};

// The box itself: the outer size of the layout, with a 2-pixel sunken border (at 100 %), on
// which the style's focus indicator shows while the drawing area has the focus (so
// that it hides no point of the drawing).
class PlotBox : public QFrame {
  public:
    explicit PlotBox(QWidget* parent);
    PlotCanvas* canvas() const { return canvas_; }
    // Sizes the box for the window's scale: the drawing area at the scale, the border
    // around it as wide as the scale makes its two pixels.
    void setScale(double scale);
    // The border alone, as the box paints it, onto `painter`: a picture of the plot is
    // drawn without the focus indicator, at the resolution of the picture's own device
    // (which a widget's render() would replace with the screen's).
    void drawBorder(QPainter* painter) { drawFrame(painter); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PlotCanvas* canvas_;
};

}  // namespace window::qt
