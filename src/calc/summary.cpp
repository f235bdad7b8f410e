#include "calc/summary.h"

#include <string_view>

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

// Escapes the markup characters; a space after a space is a non-breaking one, so that
// the equations keep the spacing their boxes show.
void appendEscaped(std::string& out, std::string_view text) {
    char previous = '\0';
    for (const char ch : text) {
        switch (ch) {
            case ' ':
                out += previous == ' ' ? "&nbsp;" : " ";
                break;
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
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
        previous = ch;
    }
}

void appendRow(std::string& out, std::string_view cell, std::string_view label,
               std::string_view value, std::string_view unit) {
    out += "<tr>";
    for (const std::string_view text : {label, value, unit}) {
        out += '<';
        out += cell;
        out += '>';
        appendEscaped(out, text);
        out += "</";
        out += cell;
        out += '>';
    }
    out += "</tr>";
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

std::string resultsHtml(const window::Controls& c) {
    std::string out = "<meta charset=\"utf-8\"><table>";
    appendRow(out, "th", "Magnitud", "Valor", "Unidad");
    for (const window::ValueRow& row : summaryRows(c))
        appendRow(out, "td", row.label, row.value, row.unit);
    out += "</table>";
    return out;
}

}  // namespace calc
