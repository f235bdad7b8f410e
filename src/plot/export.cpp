#include "plot/export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "controls/layout.h"
#include "numtext/numtext.h"

namespace plot {

namespace {

// A field of a CSV line, quoted where it holds the separator, a quote or a line end.
void appendField(std::string& out, std::string_view field, char separator) {
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (field.find_first_of(special) == std::string_view::npos) {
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

// A window text with the decimal point in place of each decimal comma (a comma between
// two digits): "0,4178" becomes "0.4178", "(+15t  ,  -10+25,98t)" "(+15t  ,  -10+25.98t)".
std::string withDecimalPoint(std::string_view text) {
    std::string out(text);
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == ',' && digit(out[i - 1]) && digit(out[i + 1])) out[i] = '.';
    return out;
}

// The step number in the window's number text: whole steps below 1E15 are written
// with all their digits, as the number text writes them, without its rounding work.
char* writeStep(char* out, double n, char point) {
    if (n < 1e15) return std::to_chars(out, out + 24, static_cast<std::uint64_t>(n)).ptr;
    return numtext::writeTo(out, n, point);
}

// Writes the points into CSV lines, handing the text to the sink a megabyte at a time.
class CsvSink final : public TraceSink {
  public:
    CsvSink(std::string& out, const TraceFactors& factors, CsvForm form, std::uint64_t total,
            const ByteSink& sink, const Progress& progress)
        : out_(out),
          factors_(factors),
          separator_(form == CsvForm::Spanish ? ';' : ','),
          point_(form == CsvForm::Spanish ? ',' : '.'),
          total_(total),
          sink_(sink),
          progress_(progress) {}

    void draw(const TraceBatch& batch) override {
        if (stopped_) return;
        const TraceFactors& f = factors_;
        for (std::size_t i = 0; i < batch.count; ++i) {
            const double n = batch.n[i];
            // The point's time and position as the trace computes them, each operation
            // one rounding in the same order: t = single(n / 750), t2 = single(t * t).
            const double t = static_cast<float>(n / 750.0);
            const double t2 = static_cast<float>(t * t);
            const double x = f.rx1 * t + f.rx2 * t2;
            const double y = (f.ry0 + f.ry1 * t) + f.ry2 * t2;
            // A line, written in place: at most four numbers and ten more characters.
            char line[4 * numtext::kMaxTextLength + 10];
            char* end = writeStep(line, n, point_);
            *end++ = separator_;
            end = numtext::writeTo(end, t, point_);
            *end++ = separator_;
            end = numtext::writeTo(end, x, point_);
            *end++ = separator_;
            end = numtext::writeTo(end, y, point_);
            *end++ = separator_;
            *end++ = batch.red[i] ? '1' : '0';
            *end++ = '\r';
            *end++ = '\n';
            out_.append(line, end);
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
    const TraceFactors& factors_;
    char separator_, point_;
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
                   std::uint64_t total, CsvForm form, const ByteSink& sink,
                   const Progress& progress) {
    const bool spanish = form == CsvForm::Spanish;
    const char separator = spanish ? ';' : ',';
    std::string out = "\xEF\xBB\xBF";
    // Room for a chunk and the line that crosses it, or for the whole file where it is
    // shorter (a line holds at most four numbers and ten more characters).
    out.reserve(std::min<std::uint64_t>(std::size_t{1} << 21,
                                        4096 + total * (4 * numtext::kMaxTextLength + 10)));
    for (const window::ValueRow& row : header) {
        appendField(out, row.label, separator);
        out += separator;
        appendField(out, spanish ? std::string(row.value) : withDecimalPoint(row.value), separator);
        out += separator;
        appendField(out, row.unit, separator);
        out += "\r\n";
    }
    out += spanish ? "\r\nn;t (s);x (m);y (m);roja\r\n" : "\r\nn,t (s),x (m),y (m),roja\r\n";
    CsvSink csv(out, trace.factors, form, total, sink, progress);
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
