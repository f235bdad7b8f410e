/*
 * Holds the narrow-screen arrangement as a static table of sections, built once on first use and
 * handed out as a span. Most sections list their rows by hand. The plot section instead collects,
 * in layout order, the plot box, its labels and readout and every axis tick line from the layout
 * items. revealedBy maps a command name to the section it brings into view.
 */
#include "controls/arrangement.h"

#include <algorithm>

namespace window::arrangement {

namespace {

// Each row names controls by full name, with the index in parentheses for array members, as
// Control::fullName and layout items spell them.
std::vector<Section> build() {
    std::vector<Section> s;
    s.push_back({"position",
                 Flow::Rows,
                 {{"Label1"}, {"Label8", "txtrx0", "Label9", "txtry0", "Label11"}}});
    s.push_back({"velocity",
                 Flow::Rows,
                 {// Frame1: by components or by modulus.
                  {"opt1", "Label10"},
                  {"txtv0x", "txtv0y", "Label15"},
                  {"opt2", "Label2"},
                  {"txtvinicial", "Label16"},
                  // Frame2: the direction by its angle or by sine and cosine.
                  {"opta", "Label7"},
                  {"txtangulo", "Label17"},
                  {"optb", "Label24", "txtsin"},
                  {"Label32", "txtcos"}}});
    s.push_back({"acceleration",
                 Flow::Rows,
                 {{"Label3"}, {"txtaccelinicial(0)", "txtaccelinicial(1)", "Label14"}}});
    s.push_back({"commands", Flow::Rows, {{"Check1"}, {"cmdcalcular", "cmdborrar"}}});
    // The trailing "cmdcalcular" is revealedBy: a pointer click on Calcular scrolls the results
    // section's first row into view.
    s.push_back({"results",
                 Flow::Rows,
                 {{"Label4"},
                  {"txtrfinal", "Label33"},
                  {"Label5"},
                  {"txtvfinal", "Label34"},
                  {"Label6"},
                  {"txtvuelo", "Label20"},
                  {"txtmin", "Label35"},
                  {"LBLabast"},
                  {"txtalcance", "Label21"},
                  {"LBLaltura"},
                  {"txtaltura", "Label22"},
                  {"Label12"},
                  {"Label29", "txtvimpactox", "Label18"},
                  {"Label30", "txtvimpactoy", "Label31"},
                  {"Label13"},
                  {"txtmodulo", "Label19"}},
                 "cmdcalcular"});
    // The plot with everything of the window that lies around it, in the table's order.
    Section plot{"plot", Flow::Figure, {{}}};
    // The figure's single row keeps the layout table's order, so elements stack as the layout
    // lists them.
    for (const layout::Item& item : layout::items()) {
        const bool around = item.name == "Dibu" || item.name == "lblmouse" || item.name == "lblx" ||
                            item.name == "blbt" || item.name == "lblescalax" ||
                            item.name == "lblescalay" || item.name == "Label23" ||
                            item.name == "Label27";
        // Every line at or right of the height axis's ticks is a tick of an axis.
        const bool tick = item.kind == Kind::Line && std::min(item.left, item.width) >= 6840;
        if (around || tick) plot.rows[0].push_back(item.fullName());
    }
    s.push_back(std::move(plot));
    s.push_back({"converter",
                 Flow::Rows,
                 {{"Label28"}, {"txtkmh", "Label25"}, {"cmdigual"}, {"txtms", "Label26"}}});
    s.push_back({"address", Flow::Rows, {{"Label36"}}});
    return s;
}

}  // namespace

std::span<const Section> sections() {
    // Built on the first call; the span points into this function-local static, so it stays valid
    // for the rest of the program.
    static const std::vector<Section> table = build();
    return table;
}

std::string_view revealedBy(std::string_view command) {
    // Sections without a command hold an empty revealedBy, so an empty command would match the
    // first of them. It returns empty before the scan instead.
    if (command.empty()) return {};
    for (const Section& section : sections())
        if (section.revealedBy == command) return section.name;
    return {};
}

}  // namespace window::arrangement
