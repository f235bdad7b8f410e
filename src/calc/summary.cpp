/*
 * Turns the window's boxes into the results table that the clipboard and the data file's header
 * take. summaryRows walks the controls' results order and keeps each box whose row's listing mode
 * matches the option buttons, as label, box text and unit. resultsRows puts a heading row in
 * front. tableText and tableHtml then render those rows as tab-separated text or as an HTML table,
 * and the HTML path escapes every cell.
 */
#include "calc/summary.h"

#include <string_view>

namespace calc {

// Only the flight-time box is checked: any text in txtvuelo counts as results present, whatever
// the other result boxes hold.
bool hasResults(const window::Controls& c) {
    return !c.txtvuelo.Text.empty();
}

namespace {

// Whether the launch data's modes put a box's value into the results table.
bool shown(window::Listed listed, const window::Controls& c) {
    // opt1 set means components mode, so the typed txtv0x/txtv0y are listed and the speed is not.
    // In modulus mode optb picks between the angle and the sine/cosine pair. For example, opt1 off
    // and optb on lists txtsin and txtcos but not txtangulo. Never, and any value the switch does
    // not name, reaches the final false.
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
    // previous starts as '\0', so a leading space stays a plain space. Each space after a space
    // becomes &nbsp;: "a   b" gives "a &nbsp;&nbsp;b".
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

// Wraps each text of the row in the given cell tag, "th" or "td", escaping the text but not the
// tag.
void appendRow(std::string& out, std::string_view cell, const TableRow& row) {
    out += "<tr>";
    for (const std::string& text : row) {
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

// The results' table: its heading, then a row for each quantity.
std::vector<TableRow> resultsRows(const window::Controls& c) {
    // The heading has three cells, matching the three cells of every quantity row below it.
    std::vector<TableRow> rows{{"Magnitud", "Valor", "Unidad"}};
    for (const window::ValueRow& row : summaryRows(c))
        rows.push_back({std::string(row.label), row.value, std::string(row.unit)});
    return rows;
}

}  // namespace

// The value is the box's text as it stands, not reformatted, so the table shows exactly what the
// window shows.
std::vector<window::ValueRow> summaryRows(const window::Controls& c) {
    std::vector<window::ValueRow> rows;
    for (const window::TextBox* box : c.resultsOrder())
        if (shown(box->row->listed, c))
            rows.push_back({box->row->resultLabel, box->Text, box->row->unit});
    return rows;
}

std::string resultsTable(const window::Controls& c) {
    return tableText(resultsRows(c));
}

std::string resultsHtml(const window::Controls& c) {
    return tableHtml(resultsRows(c));
}

// Cells are joined by tabs without escaping, and every row ends with CR LF, the last one included.
std::string tableText(const std::vector<TableRow>& rows) {
    std::string out;
    for (const TableRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += '\t';
            out += row[i];
        }
        out += "\r\n";
    }
    return out;
}

std::string tableHtml(const std::vector<TableRow>& rows) {
    std::string out = "<meta charset=\"utf-8\"><table>";
    // Only the first row gets th cells; every later row gets td.
    for (std::size_t i = 0; i < rows.size(); ++i) appendRow(out, i == 0 ? "th" : "td", rows[i]);
    out += "</table>";
    return out;
}

}  // namespace calc
