// The plot and its trajectory taken out of the window: the trajectory's points as a
// CSV file and the plot as an SVG drawing. Both go over the points of the last trace
// again, exactly as it drew them, from its record.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "controls/controls.h"
#include "controls/layout.h"
#include "controls/value_row.h"
#include "plot/plot.h"
#include "plot/surface.h"

namespace plot {

// Takes the next piece of a file; false stops the writing (the file failed).
using ByteSink = std::function<bool(std::string_view bytes)>;
// Told how many of `total` points are written, now and then; false cancels.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The two forms of the CSV file: the Spanish one, for a spreadsheet set to the decimal
// comma (fields separated by ';', numbers with the decimal comma, as the window writes
// them), and the international one, for a spreadsheet set to the decimal point (fields
// separated by ',', the same digits with the decimal point).
enum class CsvForm { Spanish, International };

// The trajectory as CSV: a UTF-8 byte order mark, a header block of "label;value;unit"
// lines (the launch data and the results), an empty line, the heading
// "n;t (s);x (m);y (m);roja", then one line per point the trace drew, in order: the
// step n, its time t, the position of the motion at that time in metres (x counted
// from the launch position, y the height: the doubles the trace computes before it
// maps them to the plot) and 1 for a red point, 0 for a black one. Lines end in CR LF.
// The international form has ',' where the Spanish one has ';', and the decimal point
// in every number (a field that then holds a ',' is quoted). `total` is the number of
// points (for the progress). False when the sink or the progress stopped it.
bool writeTraceCsv(std::span<const window::ValueRow> header, const TraceRecord& trace,
                   std::uint64_t total, CsvForm form, const ByteSink& sink,
                   const Progress& progress);

// Whether a layout row belongs to the plot: the box, its axis labels and units, and
// the ticks of its axes.
bool partOfPlot(const window::layout::Item& item);
// The part of the window that a picture of the plot shows, in window pixels: the rows
// that belong to the plot, with a pixel to spare around.
window::layout::PixelRect plotRegion();

// The plot as the window shows it, as an SVG drawing in window pixels: the box with
// its white area, the trajectory as paths (black, and red for the points of the
// apex band), the axis ticks and the axis labels as text.
std::string plotSvg(const window::Controls& c, const Surface& dibu, const TraceRecord& trace);

}  // namespace plot
