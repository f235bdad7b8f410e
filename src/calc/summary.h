// The launch data and the results of the last calculation as a table, for taking
// them out of the window: the header of the trajectory's data file and the table
// that "Copiar resultados" puts on the clipboard.
#pragma once

#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/value_row.h"

namespace calc {

// Whether the result boxes hold a calculation's results.
bool hasResults(const window::Controls& c);

// The launch data the calculation used (the velocity as the mode gives it), then
// the results, each with its value as its box shows it.
std::vector<window::ValueRow> summaryRows(const window::Controls& c);

// The rows as tab-separated lines "label<TAB>value<TAB>unit", with a heading line,
// CR LF at each line's end: a spreadsheet or a document takes it as a table.
std::string resultsTable(const window::Controls& c);

// The same table as HTML, for a word processor or an online document that pastes a
// table from the clipboard's text/html: a <table> with the heading row in <th>
// cells, every text escaped, preceded by a UTF-8 charset declaration.
std::string resultsHtml(const window::Controls& c);

// A table of texts, its heading row first, as the clipboard takes the results' table:
// tab-separated lines with CR LF at each line's end, and HTML with the heading row in
// <th> cells. Every row has as many cells as the heading.
using TableRow = std::vector<std::string>;
std::string tableText(const std::vector<TableRow>& rows);
std::string tableHtml(const std::vector<TableRow>& rows);

}  // namespace calc
