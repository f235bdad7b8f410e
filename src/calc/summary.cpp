#include "calc/summary.h"

namespace calc {

bool hasResults(const window::Controls& c) {
    return !c.txtvuelo.Text.empty();
}

namespace {

// Whether the launch data's modes put a box's value into the results table.
bool shown(window::Listed listed, const window::Controls& c) {
    switch (listed) {
        case window::Listed::Always:
            return true;
        case window::Listed::ByComponents:
            return c.opt1.Value;
        case window::Listed::ByModulus:
            return !c.opt1.Value;
        case window::Listed::ByAngle:
            return !c.opt1.Value && !c.optb.Value;
        case window::Listed::BySineCosine:
            return !c.opt1.Value && c.optb.Value;
        case window::Listed::Never:
            break;
    }
    return false;
}

}  // namespace

std::vector<window::ValueRow> summaryRows(const window::Controls& c) {
    std::vector<window::ValueRow> rows;
    for (const window::TextBox* box : c.resultsOrder())
        if (shown(box->row->listed, c))
            rows.push_back({box->row->resultLabel, box->Text, box->row->unit});
    return rows;
}

std::string resultsTable(const window::Controls& c) {
    std::string out = "Magnitud\tValor\tUnidad\r\n";
    for (const window::ValueRow& row : summaryRows(c)) {
        out += row.label;
        out += '\t';
        out += row.value;
        out += '\t';
        out += row.unit;
        out += "\r\n";
    }
    return out;
}

}  // namespace calc
