#include "controls/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "controls/build_info.h"

namespace window::layout {

namespace {

constexpr std::string_view kWindow{};
constexpr std::string_view kWebAddress = BALISTRA_HOMEPAGE_URL;

constexpr Item place(Kind kind, std::string_view name, std::string_view container, int left,
                     int top, int width, int height) {
    Item item;
    item.name = name;
    item.kind = kind;
    item.container = container;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    return item;
}

// A label with a fixed caption; sized to its caption unless said otherwise.
constexpr Item label(std::string_view name, std::string_view container, int left, int top,
                     int width, int height, std::string_view caption, Align align = Align::Left,
                     Sizing sizing = Sizing::AutoSize) {
    Item item = place(Kind::Label, name, container, left, top, width, height);
    item.caption = caption;
    item.align = align;
    item.sizing = sizing;
    return item;
}

// A control with state (box, button, option, check box, plot): its place only;
// everything else it is described by is its row of the control table (controls.cpp).
constexpr Item control(Kind kind, std::string_view name, std::string_view container, int left,
                       int top, int width, int height) {
    return place(kind, name, container, left, top, width, height);
}

// A text box's place.
constexpr Item box(std::string_view name, std::string_view container, int left, int top, int width,
                   int height, int index = -1) {
    Item item = control(Kind::TextBox, name, container, left, top, width, height);
    item.index = index;
    return item;
}

// A line from X1, Y1 to X2, Y2 on the window's background.
constexpr Item line(std::string_view name, int x1, int y1, int x2, int y2) {
    return place(Kind::Line, name, kWindow, x1, y1, x2, y2);
}

// A label of the plot's axes, in the small axis font, sized to its caption.
constexpr Item axisLabel(std::string_view name, int index, int left, int top, int width, int height,
                         std::string_view caption = {}, Align align = Align::Left) {
    Item item = label(name, kWindow, left, top, width, height, caption, align);
    item.index = index;
    item.font = FontRole::Axis;
    return item;
}

// Room for the table's rows; build() fails to compile if they outgrow it.
constexpr std::size_t kRoom = 160;

struct Table {
    std::array<Item, kRoom> rows{};
    std::size_t size = 0;
    constexpr void push_back(const Item& item) { rows[size++] = item; }
};

// The table, made by the compiler: no code runs for it when the program starts.
constexpr Table build() {
    Table t;

    // Top rows: position, converter and web address.
    t.push_back(label("Label1", kWindow, 360, 240, 1080, 195, "Posición inicial:"));
    t.push_back(label("Label8", kWindow, 1800, 0, 105, 195, "X", Align::Right));
    t.push_back(label("Label9", kWindow, 2520, 0, 255, 255, "Y", Align::Left, Sizing::Fixed));
    t.push_back(box("txtrx0", kWindow, 1560, 240, 615, 285));
    t.push_back(box("txtry0", kWindow, 2280, 240, 615, 285));
    t.push_back(label("Label11", kWindow, 2880, 360, 120, 195, "m"));
    t.push_back(box("txtkmh", kWindow, 3240, 240, 735, 285));
    t.push_back(label("Label25", kWindow, 3960, 360, 375, 195, "km/h"));
    t.push_back(label("Label28", kWindow, 4320, 0, 855, 195, "Convertidor "));
    t.push_back(control(Kind::CommandButton, "cmdigual", kWindow, 4440, 240, 495, 255));
    t.push_back(box("txtms", kWindow, 5040, 240, 735, 285));
    t.push_back(label("Label26", kWindow, 5760, 360, 270, 195, "m/s"));
    {
        Item web = label("Label36", kWindow, 7800, 0, 2865, 300, kWebAddress);
        web.font = FontRole::Link;
        t.push_back(web);
    }

    // The velocity row.
    t.push_back(control(Kind::Frame, "Frame1", kWindow, 0, 600, 6135, 450));
    t.push_back(control(Kind::OptionButton, "opt1", "Frame1", 120, 120, 245, 300));
    t.push_back(label("Label10", "Frame1", 360, 120, 1185, 195, "Velocidad inicial:"));
    t.push_back(box("txtv0x", "Frame1", 1560, 120, 615, 285));
    t.push_back(box("txtv0y", "Frame1", 2280, 120, 615, 285));
    t.push_back(label("Label15", "Frame1", 2895, 225, 270, 195, "m/s"));
    t.push_back(control(Kind::OptionButton, "opt2", "Frame1", 3240, 135, 245, 240));
    t.push_back(label("Label2", "Frame1", 3480, 120, 1305, 195, "Vel. inicial(módulo)"));
    t.push_back(box("txtvinicial", "Frame1", 5040, 120, 735, 285));
    t.push_back(label("Label16", "Frame1", 5790, 225, 270, 195, "m/s"));

    // The direction row.
    t.push_back(control(Kind::Frame, "Frame2", kWindow, 0, 1080, 6135, 450));
    t.push_back(control(Kind::OptionButton, "opta", "Frame2", 120, 120, 245, 300));
    t.push_back(label("Label7", "Frame2", 360, 120, 1740, 195, "Ángulo con la horizontal:"));
    t.push_back(box("txtangulo", "Frame2", 2280, 120, 495, 285));
    // U+00BA, the masculine ordinal indicator, stands for degrees.
    t.push_back(label("Label17", "Frame2", 2760, 120, 60, 195, "º"));
    t.push_back(control(Kind::OptionButton, "optb", "Frame2", 3240, 120, 255, 255));
    t.push_back(label("Label24", "Frame2", 3600, 120, 435, 195, "Sinus:"));
    t.push_back(box("txtsin", "Frame2", 4080, 120, 495, 285));
    t.push_back(label("Label32", "Frame2", 4680, 120, 600, 195, "Cosinus:"));
    t.push_back(box("txtcos", "Frame2", 5280, 120, 495, 285));

    // Acceleration and commands.
    t.push_back(label("Label3", kWindow, 360, 1680, 885, 195, "Aceleración:"));
    t.push_back(box("txtaccelinicial", kWindow, 1560, 1680, 615, 285, 0));
    t.push_back(box("txtaccelinicial", kWindow, 2280, 1680, 615, 285, 1));
    t.push_back(label("Label14", kWindow, 2880, 1800, 315, 195, "m/s²"));
    t.push_back(control(Kind::CommandButton, "cmdcalcular", kWindow, 3240, 1680, 1215, 255));
    t.push_back(control(Kind::CheckBox, "Check1", kWindow, 4560, 1680, 1575, 255));
    t.push_back(line("Line1", 0, 2040, 5760, 2040));

    // Motion equations.
    t.push_back(label("Label4", kWindow, 120, 2160, 975, 195, "Posición final:"));
    t.push_back(box("txtrfinal", kWindow, 1320, 2160, 4215, 285));
    t.push_back(label("Label33", kWindow, 5520, 2280, 120, 195, "m"));
    t.push_back(label("Label5", kWindow, 120, 2520, 1080, 195, "Velocidad final:"));
    t.push_back(box("txtvfinal", kWindow, 1320, 2520, 4215, 285));
    t.push_back(label("Label34", kWindow, 5520, 2640, 270, 195, "m/s"));
    t.push_back(line("Line3", 0, 2880, 5760, 2880));

    // Flight results.
    t.push_back(label("LBLabast", kWindow, 120, 3000, 630, 195, "Alcance:"));
    t.push_back(box("txtalcance", kWindow, 1320, 3000, 2415, 285));
    t.push_back(label("Label21", kWindow, 3720, 3120, 120, 195, "m"));
    t.push_back(label("LBLaltura", kWindow, 120, 3480, 1020, 195, "Altura máxima:"));
    t.push_back(box("txtaltura", kWindow, 1320, 3360, 2415, 285));
    t.push_back(label("Label22", kWindow, 3720, 3480, 120, 195, "m"));
    t.push_back(label("Label6", kWindow, 4080, 2880, 1230, 195, "Tiempo de vuelo:"));
    t.push_back(box("txtvuelo", kWindow, 4080, 3120, 1575, 285));
    t.push_back(label("Label20", kWindow, 5640, 3240, 75, 195, "s"));
    t.push_back(box("txtmin", kWindow, 4080, 3480, 1575, 285));
    t.push_back(label("Label35", kWindow, 5640, 3600, 240, 195, "min"));
    {
        Item impact = label("Label12", kWindow, 120, 3840, 1095, 375,
                            "Velocidad en el impacto:", Align::Left, Sizing::Fixed);
        impact.wordWrap = true;
        t.push_back(impact);
    }
    t.push_back(label("Label29", kWindow, 1440, 3720, 105, 195, "X", Align::Right));
    t.push_back(box("txtvimpactox", kWindow, 1680, 3720, 2055, 285));
    t.push_back(label("Label18", kWindow, 3720, 3840, 270, 195, "m/s"));
    t.push_back(label("Label30", kWindow, 1440, 4080, 255, 255, "Y", Align::Left, Sizing::Fixed));
    t.push_back(box("txtvimpactoy", kWindow, 1680, 4080, 2055, 285));
    t.push_back(label("Label31", kWindow, 3720, 4200, 270, 195, "m/s"));
    t.push_back(label("Label13", kWindow, 4080, 3840, 915, 195, "En módulo:"));
    t.push_back(box("txtmodulo", kWindow, 4080, 4080, 1575, 285));
    t.push_back(label("Label19", kWindow, 5640, 4200, 270, 195, "m/s"));
    t.push_back(control(Kind::CommandButton, "cmdborrar", kWindow, 6000, 3840, 735, 255));

    // The plot: the box (outer size, with its 2-pixel sunken border), the units and
    // origins of its axes, and the pointer readout.
    t.push_back(control(Kind::PictureBox, "Dibu", kWindow, 6960, 360, 4695, 3375));
    t.push_back(label("Label23", kWindow, 6840, 120, 120, 195, "m"));
    t.push_back(axisLabel("lblescalay", -1, 6720, 3600, 75, 180, "0", Align::Right));
    t.push_back(axisLabel("lblescalax", 13, 6975, 3840, 75, 180, "0"));
    t.push_back(label("Label27", kWindow, 11640, 3480, 75, 195, "s"));
    {
        Item readout = control(Kind::Label, "lblmouse", kWindow, 6840, 4200, 4680, 255);
        readout.align = Align::Center;
        readout.border = true;
        t.push_back(readout);
    }

    // Height axis: a tick every 240 twips from the top of the plot box down, the
    // line numbered n (4..15) at y 600 + 240 (n - 4).
    t.push_back(line("Line2", 6840, 375, 6960, 375));
    t.push_back(line("Line4", 6840, 600, 6960, 600));
    t.push_back(line("Line5", 6840, 840, 6960, 840));
    t.push_back(line("Line6", 6840, 1080, 6960, 1080));
    t.push_back(line("Line7", 6840, 1320, 6960, 1320));
    t.push_back(line("Line8", 6840, 1560, 6960, 1560));
    t.push_back(line("Line9", 6840, 1800, 6960, 1800));
    t.push_back(line("Line10", 6840, 2040, 6960, 2040));
    t.push_back(line("Line11", 6840, 2280, 6960, 2280));
    t.push_back(line("Line12", 6840, 2520, 6960, 2520));
    t.push_back(line("Line13", 6840, 2760, 6960, 2760));
    t.push_back(line("Line14", 6840, 3000, 6960, 3000));
    t.push_back(line("Line15", 6840, 3240, 6960, 3240));
    t.push_back(line("Line37", 6960, 3480, 6840, 3480));
    t.push_back(line("Line38", 6840, 3720, 6960, 3720));
    // Element k of lblx stands just above and left of the tick at y 3480 - 240 k;
    // the top one at the tick Line2.
    for (int k = 0; k <= 12; ++k) t.push_back(axisLabel("lblx", k, 6165, 3285 - 240 * k, 45, 180));
    t.push_back(axisLabel("lblx", 13, 6150, 195, 45, 180));

    // Time axis: the tick k (0..13) at x 6960 + 360 k, short for even k and long for
    // odd k; the numbers are those the lines were given when drawn.
    constexpr std::string_view kTicks[] = {"Line16", "Line17", "Line19", "Line20", "Line18",
                                           "Line24", "Line26", "Line27", "Line28", "Line29",
                                           "Line30", "Line31", "Line32", "Line33"};
    for (int k = 0; k <= 13; ++k) {
        const int x = 6960 + 360 * k;
        t.push_back(line(kTicks[k], x, 3720, x, k % 2 == 0 ? 3840 : 3960));
    }
    // Element i of blbt belongs to the tick i + 1: under a long tick for even i, under
    // a short one for odd i, so the labels alternate between two rows.
    for (int i = 0; i <= 12; ++i) {
        if (i % 2 == 0)
            t.push_back(axisLabel("blbt", i, 7080 + 360 * i, 3960, 45, 180));
        else
            t.push_back(axisLabel("blbt", i, 7200 + 360 * i, 3840, 45, 180));
    }
    return t;
}

constexpr Table kTable = build();

}  // namespace

std::string Item::fullName() const {
    std::string s(name);
    if (index >= 0) s += "(" + std::to_string(index) + ")";
    return s;
}

std::span<const Item> items() {
    return {kTable.rows.data(), kTable.size};
}

const Item* find(std::string_view fullName) {
    for (const Item& item : items())
        if (item.fullName() == fullName) return &item;
    return nullptr;
}

int pixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

PixelRect pixelRect(const Item& item) {
    if (item.kind != Kind::Line)
        return {pixels(item.left), pixels(item.top), pixels(item.width), pixels(item.height)};
    const int x1 = pixels(item.left), y1 = pixels(item.top);
    const int x2 = pixels(item.width), y2 = pixels(item.height);
    if (y1 == y2) return {std::min(x1, x2), y1, std::abs(x2 - x1), 1};
    if (x1 == x2) return {x1, std::min(y1, y2), 1, std::abs(y2 - y1)};
    // A slanting line: the rectangle between its ends, both included.
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

namespace {
constexpr double kZoomSteps[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};
// Scales closer than this are the same step (a scale fitted to a window's size
// lands a rounding away from the step that sized it).
constexpr double kSameStep = 0.01;
// How far a unit label may start under the right border of its box.
constexpr int kUnitLabelOverlap = 1;

int scaledEdge(int edge, double scale) {
    return static_cast<int>(std::lround(edge * scale));
}
}  // namespace

double scaleToFit(int width, int height) {
    const double fit = std::min(static_cast<double>(width) / pixels(kClientWidth),
                                static_cast<double>(height) / pixels(kClientHeight));
    // Not "fit < kMinScale": a NaN cannot arise from ints, but a negative size can.
    return std::clamp(fit, kMinScale, kMaxScale);
}

double zoomStep(double scale, int direction) {
    if (direction > 0) {
        for (const double step : kZoomSteps)
            if (step > scale + kSameStep) return step;
        return kMaxScale;
    }
    if (direction < 0) {
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
            if (*it < scale - kSameStep) return *it;
        return kMinScale;
    }
    return kMinScale;
}

PixelRect scaled(const PixelRect& rect, double scale) {
    const int left = scaledEdge(rect.left, scale);
    const int top = scaledEdge(rect.top, scale);
    const int right = scaledEdge(rect.left + rect.width, scale);
    const int bottom = scaledEdge(rect.top + rect.height, scale);
    return {left, top, std::max(right - left, rect.width > 0 ? 1 : 0),
            std::max(bottom - top, rect.height > 0 ? 1 : 0)};
}

PixelRect placeAt(const Item& item, double scale) {
    const PixelRect at100 = pixelRect(item);
    PixelRect r = scaled(at100, scale);
    if (item.kind != Kind::Label) return r;
    for (const Item& box : items()) {
        if (box.kind != Kind::TextBox || box.container != item.container) continue;
        const PixelRect b = pixelRect(box);
        const int overlap = b.left + b.width - at100.left;
        const bool beside = at100.top < b.top + b.height && b.top < at100.top + at100.height;
        if (beside && overlap > 0 && overlap <= kUnitLabelOverlap && at100.left > b.left) {
            const PixelRect s = scaled(b, scale);
            r.left = s.left + s.width - overlap;
            break;
        }
    }
    return r;
}

// A scale within the limits (a NaN is the least), so that the sizes made from it are
// within an int before they become one.
double limited(double scale) {
    return scale >= kMinScale ? std::min(scale, kMaxScale) : kMinScale;
}

int scaledClientWidth(double scale) {
    return static_cast<int>(std::ceil(pixels(kClientWidth) * limited(scale)));
}

int scaledClientHeight(double scale) {
    return static_cast<int>(std::ceil(pixels(kClientHeight) * limited(scale)));
}

std::string_view webAddress() {
    return kWebAddress;
}

}  // namespace window::layout
