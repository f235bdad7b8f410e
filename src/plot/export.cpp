#include "plot/export.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "controls/layout.h"
#include "numtext/numtext.h"

namespace plot {

namespace {

// A field of a CSV line, quoted where it holds the separator, a quote or a line end.
void appendField(std::string& out, std::string_view field) {
    if (field.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char ch : field) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

// The step number in the window's number text: whole steps below 1E15 are written
// with all their digits, as the number text writes them, without its rounding work.
void appendStep(std::string& out, double n) {
    if (n < 1e15) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(n));
        out.append(buf, r.ptr);
    } else {
        out += numtext::write(n);
    }
}

// Writes the points into CSV lines, handing the text to the sink a megabyte at a time.
class CsvSink final : public TraceSink {
  public:
    CsvSink(std::string& out, std::uint64_t total, const ByteSink& sink, const Progress& progress)
        : out_(out), total_(total), sink_(sink), progress_(progress) {}

    void draw(const TraceBatch& batch) override {
        if (stopped_) return;
        for (std::size_t i = 0; i < batch.count; ++i) {
            const double n = batch.n[i];
            appendStep(out_, n);
            out_ += ';';
            // The time the trace drew the point at: t = single(n / 750).
            out_ += numtext::write(static_cast<float>(n / 750.0));
            out_ += ';';
            out_ += numtext::write(batch.x[i]);
            out_ += ';';
            out_ += numtext::write(batch.y[i]);
            out_ += batch.red[i] ? ";1\r\n" : ";0\r\n";
        }
        done_ += batch.count;
        if (out_.size() >= kChunk && !pass()) stopped_ = true;
    }

    // Hands over what is gathered and tells the progress; false to stop.
    bool pass() {
        if (!sink_(out_)) return false;
        out_.clear();
        return progress_(done_, total_);
    }
    bool stopped() const { return stopped_; }

  private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::string& out_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    const ByteSink& sink_;
    const Progress& progress_;
    bool stopped_ = false;
};

// A length in SVG user units (window pixels), to a hundredth of a pixel.
std::string svgNumber(double v) {
    const long long hundredths = std::llround(v * 100);
    const long long whole = hundredths / 100;
    const long long part = std::llabs(hundredths % 100);
    std::string out = hundredths < 0 && whole == 0 ? "-" : "";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, whole);
    out.append(buf, r.ptr);
    if (part != 0) {
        out += '.';
        out += static_cast<char>('0' + part / 10);
        if (part % 10 != 0) out += static_cast<char>('0' + part % 10);
    }
    return out;
}

std::string escapeXml(std::string_view s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// The trajectory as SVG paths: the points inside the plot's area, in the pixels of
// the area (the surface's pixel rule without its rounding to whole pixels), joined
// in the order drawn, a path for each run of one colour. A point within a quarter
// pixel of the last one kept adds nothing the eye can see and is left out (the last
// point of a run is always kept), so a long flight still gives a small file.
class SvgPathSink final : public TraceSink {
  public:
    SvgPathSink(const Surface& dibu, double left, double top)
        : dibu_(dibu), left_(left), top_(top) {}

    void draw(const TraceBatch& batch) override {
        for (std::size_t i = 0; i < batch.count; ++i) {
            const double fx = static_cast<double>(batch.x[i]) / dibu_.ScaleWidth();
            const double fy = static_cast<double>(batch.y[i]) / dibu_.ScaleHeight();
            if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) {
                endRun();
                continue;
            }
            // Where the surface's pixel rule puts the point, before it takes the whole pixel.
            const double px = batch.x[i] * dibu_.columnsPerUnit();
            const double py = batch.y[i] * dibu_.rowsPerUnit();
            const bool red = batch.red[i] != 0;
            if (open_ && red != red_) endRun();
            if (!open_) {
                open_ = true;
                red_ = red;
                run_ = "M" + svgNumber(left_ + px) + " " + svgNumber(top_ + py);
                lastX_ = keptX_ = px;
                lastY_ = keptY_ = py;
                pending_ = false;
                continue;
            }
            lastX_ = px;
            lastY_ = py;
            if (std::hypot(px - keptX_, py - keptY_) < 0.25) {
                pending_ = true;
                continue;
            }
            lineTo(px, py);
        }
    }

    std::string finish() {
        endRun();
        return std::move(paths_);
    }

  private:
    void lineTo(double px, double py) {
        run_ += "L" + svgNumber(left_ + px) + " " + svgNumber(top_ + py);
        keptX_ = px;
        keptY_ = py;
        pending_ = false;
    }
    void endRun() {
        if (!open_) return;
        if (pending_) lineTo(lastX_, lastY_);
        // A run of one point is a dot: a line of no length with round caps shows it.
        if (run_.find('L') == std::string::npos) run_ += "h0";
        paths_ += "<path class=\"";
        paths_ += red_ ? "red" : "black";
        paths_ += "\" d=\"" + run_ + "\"/>\n";
        open_ = false;
    }

    const Surface& dibu_;
    double left_, top_;
    std::string paths_, run_;
    bool open_ = false, red_ = false, pending_ = false;
    double lastX_ = 0, lastY_ = 0, keptX_ = 0, keptY_ = 0;
};

}  // namespace

bool partOfPlot(const window::layout::Item& item) {
    const std::string_view n = item.name;
    if (n == "Dibu" || n == "lblx" || n == "blbt" || n == "lblescalax" || n == "lblescalay" ||
        n == "Label23" || n == "Label27")
        return true;
    // Every line at or right of the height axis's ticks is a tick of an axis.
    return item.kind == window::Kind::Line && window::layout::pixelRect(item).left >= 456;
}

bool writeTraceCsv(std::span<const window::ValueRow> header, const TraceRecord& trace,
                   std::uint64_t total, const ByteSink& sink, const Progress& progress) {
    std::string out = "\xEF\xBB\xBF";
    out.reserve(std::size_t{1} << 21);
    for (const window::ValueRow& row : header) {
        appendField(out, row.label);
        out += ';';
        appendField(out, row.value);
        out += ';';
        appendField(out, row.unit);
        out += "\r\n";
    }
    out += "\r\nn;t (s);X (m);Y (m);roja\r\n";
    CsvSink csv(out, total, sink, progress);
    replayTrace(trace, csv);
    return !csv.stopped() && csv.pass();
}

window::layout::PixelRect plotRegion() {
    namespace layout = window::layout;
    int left = 1 << 20, top = 1 << 20, right = 0, bottom = 0;
    for (const layout::Item& item : layout::items()) {
        if (!partOfPlot(item)) continue;
        const layout::PixelRect r = layout::pixelRect(item);
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.left + r.width);
        bottom = std::max(bottom, r.top + r.height);
    }
    return {left - 1, top - 1, right - left + 2, bottom - top + 2};
}

std::string plotSvg(const window::Controls& c, const Surface& dibu, const TraceRecord& trace) {
    namespace layout = window::layout;
    // The drawing covers the plot's region of the window.
    const layout::PixelRect region = plotRegion();
    const int left = region.left, top = region.top;
    const int right = region.left + region.width, bottom = region.top + region.height;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + svgNumber(right - left) +
           "\" height=\"" + svgNumber(bottom - top) + "\" viewBox=\"0 0 " +
           svgNumber(right - left) + " " + svgNumber(bottom - top) + "\">\n";
    svg += "<title>Gráfica de la trayectoria</title>\n";
    svg +=
        "<style>\n"
        "text { font-family: 'Liberation Sans', Arial, sans-serif; font-size: 9px; fill: #000; }\n"
        ".black, .red { fill: none; stroke-width: " +
        svgNumber(std::max(dibu.DrawWidth, 1)) +
        "; stroke-linecap: round; stroke-linejoin: round; }\n"
        ".black { stroke: #000; }\n"
        ".red { stroke: #f00; }\n"
        "</style>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#f0f0f0\"/>\n";

    const layout::Item& box = *layout::find("Dibu");
    const layout::PixelRect outer = layout::pixelRect(box);
    const double areaLeft = outer.left - left + 2, areaTop = outer.top - top + 2;
    // The box's sunken border of two pixels around its white area.
    svg += "<rect x=\"" + svgNumber(outer.left - left + 0.5) + "\" y=\"" +
           svgNumber(outer.top - top + 0.5) + "\" width=\"" + svgNumber(outer.width - 1) +
           "\" height=\"" + svgNumber(outer.height - 1) +
           "\" fill=\"#fff\" stroke=\"#a0a0a0\" stroke-width=\"1\"/>\n";
    svg += "<rect x=\"" + svgNumber(areaLeft) + "\" y=\"" + svgNumber(areaTop) + "\" width=\"" +
           svgNumber(Surface::kImageWidth) + "\" height=\"" + svgNumber(Surface::kImageHeight) +
           "\" fill=\"#fff\"/>\n";

    for (const layout::Item& item : layout::items()) {
        if (!partOfPlot(item)) continue;
        const layout::PixelRect r = layout::pixelRect(item);
        if (item.kind == window::Kind::Line) {
            svg += "<rect x=\"" + svgNumber(r.left - left) + "\" y=\"" + svgNumber(r.top - top) +
                   "\" width=\"" + svgNumber(r.width) + "\" height=\"" + svgNumber(r.height) +
                   "\" fill=\"#000\"/>\n";
        } else if (item.kind == window::Kind::Label) {
            // A label the program writes shows its caption from the window model.
            std::string caption(item.caption);
            if (const window::Control* control = c.find(item.fullName());
                control && control->kind == window::Kind::Label)
                caption = static_cast<const window::Label&>(*control).Caption;
            if (caption.empty()) continue;
            svg += "<text x=\"" + svgNumber(r.left - left) + "\" y=\"" +
                   svgNumber(r.top - top + 8) + "\">" + escapeXml(caption) + "</text>\n";
        }
    }

    SvgPathSink paths(dibu, areaLeft, areaTop);
    replayTrace(trace, paths);
    svg += "<g>\n" + paths.finish() + "</g>\n</svg>\n";
    return svg;
}

}  // namespace plot
