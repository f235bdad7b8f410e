// Draws the trace's cost against its number of points, from the JSON that
// bench_core writes (--benchmark_out), into a PNG:
//   chart BENCH.json OUT.png
// Log-log axes: the cost grows in proportion up to the trace's bound of 3,000,000
// points and stays flat beyond it, where a longer flight draws a bounded subset.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chart BENCH.json OUT.png\n");
        return 2;
    }
    // Set before QGuiApplication is built, so drawing text into the image works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "chart: cannot read %s\n", argv[1]);
        return 1;
    }
    // (steps of the flight, milliseconds) of each BM_TraceSteps run.
    std::vector<std::pair<double, double>> points;
    // Input that is not JSON, or that has no "benchmarks" array, yields an empty array here and
    // ends in the no-runs error below.
    const auto runs = QJsonDocument::fromJson(file.readAll()).object()["benchmarks"].toArray();
    for (const auto& value : runs) {
        const QJsonObject run = value.toObject();
        const QString name = run["name"].toString();
        // One point per benchmark: the median of its repetitions, or its one run.
        const bool aggregate = run["run_type"].toString() == "aggregate";
        if (!name.startsWith("BM_TraceSteps/") ||
            (aggregate && run["aggregate_name"].toString() != "median"))
            continue;
        // The step count lies between the first and second slash, before any underscore suffix:
        // "BM_TraceSteps/100000_median" and "BM_TraceSteps/100000" both give 100000.
        const double steps = name.section('/', 1, 1).section('_', 0, 0).toDouble();
        double ms = run["real_time"].toDouble();
        const QString unit = run["time_unit"].toString();
        // Brings each time to milliseconds; "ms" and any unknown unit pass unchanged.
        if (unit == "us")
            ms /= 1e3;
        else if (unit == "ns")
            ms /= 1e6;
        else if (unit == "s")
            ms *= 1e3;
        // Points keep the order of the runs in the JSON and are not sorted by steps, so the path
        // joins them in that order.
        points.emplace_back(steps, ms);
    }
    if (points.size() < 2) {
        std::fprintf(stderr, "chart: no BM_TraceSteps runs in %s\n", argv[1]);
        return 1;
    }

    const int w = 720, h = 420, left = 80, right = 30, top = 40, bottom = 60;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // These are start values that the first point replaces. Every step count and time must be
    // positive for the logarithms below.
    double x0 = 1e300, x1 = 0, y0 = 1e300, y1 = 0;
    for (auto [x, y] : points) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Axis ends are rounded out to whole decades. Steps from 1000 to 1e9 give 3 to 9; times from
    // 0.02 to 4000 ms give −2 (floor of −1.7) to 4 (ceil of 3.6).
    const double lx0 = std::floor(std::log10(x0)), lx1 = std::ceil(std::log10(x1));
    const double ly0 = std::floor(std::log10(y0)), ly1 = std::ceil(std::log10(y1));
    // Maps a value to a pixel on a log scale. With lx0 = 3 and lx1 = 9, x = 1e6 lands halfway, at
    // 80 + 0.5 × 610 = 385.
    const auto px = [&](double x) {
        return left + (std::log10(x) - lx0) / (lx1 - lx0) * (w - left - right);
    };
    // Pixel rows grow downward, so the value is subtracted from the bottom edge of the frame at h
    // − bottom.
    const auto py = [&](double y) {
        return h - bottom - (std::log10(y) - ly0) / (ly1 - ly0) * (h - top - bottom);
    };

    // Grid lines, one per decade, are drawn before the frame and the curve so that both lie over
    // them.
    p.setPen(QColor(220, 220, 220));
    for (double e = lx0; e <= lx1; ++e)
        p.drawLine(QPointF(px(std::pow(10, e)), top), QPointF(px(std::pow(10, e)), h - bottom));
    for (double e = ly0; e <= ly1; ++e)
        p.drawLine(QPointF(left, py(std::pow(10, e))), QPointF(w - right, py(std::pow(10, e))));
    p.setPen(Qt::black);
    p.drawRect(QRectF(left, top, w - left - right, h - top - bottom));
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    // Decade labels, such as "1e6" under the x axis and "100 ms" to the left of the frame.
    for (double e = lx0; e <= lx1; ++e)
        p.drawText(QRectF(px(std::pow(10, e)) - 30, h - bottom + 4, 60, 16), Qt::AlignCenter,
                   QString("1e%1").arg(e));
    for (double e = ly0; e <= ly1; ++e)
        p.drawText(QRectF(0, py(std::pow(10, e)) - 8, left - 6, 16),
                   Qt::AlignRight | Qt::AlignVCenter, QString("%1 ms").arg(std::pow(10, e)));
    p.drawText(QRectF(left, h - 30, w - left - right, 20), Qt::AlignCenter,
               "steps of the flight (750 per second)");
    p.drawText(QRectF(left, 10, w - left - right, 20), Qt::AlignCenter,
               "Trace time against the number of points (bounded at 3,000,000)");

    // The dashed line at 3,000,000 points is drawn before the curve, so the curve covers it where
    // they cross.
    const double bound = px(3e6);
    p.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    p.drawLine(QPointF(bound, top), QPointF(bound, h - bottom));
    QPainterPath path;
    // The path starts at the first point. The loop then lines to every point, the first included,
    // which adds nothing to the path.
    path.moveTo(px(points[0].first), py(points[0].second));
    for (auto [x, y] : points) path.lineTo(px(x), py(y));
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawPath(path);
    // Filled dots drawn over the curve mark each measured run.
    p.setBrush(QColor(0, 0, 160));
    for (auto [x, y] : points) p.drawEllipse(QPointF(px(x), py(y)), 3, 3);
    p.end();
    // The image format follows the output file's suffix. The status is 1 if the PNG cannot be
    // written.
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
