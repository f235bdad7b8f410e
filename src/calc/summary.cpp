#include "calc/summary.h"

namespace calc {

bool hasResults(const window::Controls& c) {
    return !c.txtvuelo.Text.empty();
}

std::vector<window::ValueRow> summaryRows(const window::Controls& c) {
    std::vector<window::ValueRow> rows = {
        {"Posición inicial X", c.txtrx0.Text, "m"},
        {"Posición inicial Y", c.txtry0.Text, "m"},
    };
    if (c.opt1.Value) {
        rows.push_back({"Velocidad inicial X", c.txtv0x.Text, "m/s"});
        rows.push_back({"Velocidad inicial Y", c.txtv0y.Text, "m/s"});
    } else {
        rows.push_back({"Velocidad inicial (módulo)", c.txtvinicial.Text, "m/s"});
        if (c.optb.Value) {
            rows.push_back({"Seno", c.txtsin.Text, ""});
            rows.push_back({"Coseno", c.txtcos.Text, ""});
        } else {
            rows.push_back({"Ángulo con la horizontal", c.txtangulo.Text, "º"});
        }
    }
    const window::ValueRow results[] = {
        {"Aceleración X", c.txtaccelinicial[0].Text, "m/s²"},
        {"Aceleración Y", c.txtaccelinicial[1].Text, "m/s²"},
        {"Posición final", c.txtrfinal.Text, "m"},
        {"Velocidad final", c.txtvfinal.Text, "m/s"},
        {"Tiempo de vuelo", c.txtvuelo.Text, "s"},
        {"Tiempo de vuelo", c.txtmin.Text, "min"},
        {"Alcance", c.txtalcance.Text, "m"},
        {"Altura máxima", c.txtaltura.Text, "m"},
        {"Velocidad de impacto X", c.txtvimpactox.Text, "m/s"},
        {"Velocidad de impacto Y", c.txtvimpactoy.Text, "m/s"},
        {"Velocidad de impacto (módulo)", c.txtmodulo.Text, "m/s"},
    };
    rows.insert(rows.end(), std::begin(results), std::end(results));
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
