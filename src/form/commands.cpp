/*
 * Maps each menu command to its Spanish caption, its key letter, its name in text and whether a
 * separator precedes it, and describes the file kinds and dialog questions of the save commands.
 * Each switch ends its last case with a break and returns after it, so every path returns, and a
 * value outside the enum gets the last command's answer. The name lookups invert commandName by
 * scanning the command arrays. fileType and fileQuestion hand out function-local statics, built on
 * first call and living until exit.
 */
#include "form/commands.h"

namespace window {

std::string_view caption(EditCommand command) {
    switch (command) {
        case EditCommand::Cut:
            return "Cortar";
        case EditCommand::Copy:
            return "Copiar";
        case EditCommand::Paste:
            return "Pegar";
        case EditCommand::Erase:
            return "Eliminar";
        case EditCommand::SelectAll:
            break;
    }
    return "Seleccionar todo";
}

bool separatorBefore(EditCommand command) {
    return command == EditCommand::SelectAll;
}

std::string_view commandName(EditCommand command) {
    switch (command) {
        case EditCommand::Cut:
            return "cut";
        case EditCommand::Copy:
            return "copy";
        case EditCommand::Paste:
            return "paste";
        case EditCommand::Erase:
            return "erase";
        case EditCommand::SelectAll:
            break;
    }
    return "selectall";
}

// Exact, case-sensitive match: "paste" gives Paste, "Paste" gives nullopt.
std::optional<EditCommand> editCommandNamed(std::string_view name) {
    for (const EditCommand command : kEditCommands)
        if (name == commandName(command)) return command;
    return std::nullopt;
}

std::string_view caption(PlotCommand command) {
    switch (command) {
        case PlotCommand::CopyPlot:
            return "Copiar gráfica";
        case PlotCommand::SavePlot:
            return "Guardar gráfica…";
        case PlotCommand::SaveData:
            return "Guardar datos…";
        case PlotCommand::CopyValues:
            return "Copiar tabla de valores";
        case PlotCommand::CopyResults:
            break;
    }
    return "Copiar resultados";
}

char commandLetter(PlotCommand command) {
    switch (command) {
        case PlotCommand::CopyPlot:
            return 'C';
        case PlotCommand::SavePlot:
            return 'S';
        case PlotCommand::SaveData:
            return 'D';
        case PlotCommand::CopyValues:
            return 'A';  // tAbla: Ctrl+Shift+T is a browser's own
        case PlotCommand::CopyResults:
            break;
    }
    return 'R';
}

bool separatorBefore(PlotCommand command) {
    return command == PlotCommand::CopyResults;
}

std::string_view commandName(PlotCommand command) {
    switch (command) {
        case PlotCommand::CopyPlot:
            return "copyplot";
        case PlotCommand::SavePlot:
            return "saveplot";
        case PlotCommand::SaveData:
            return "savedata";
        case PlotCommand::CopyValues:
            return "copyvalues";
        case PlotCommand::CopyResults:
            break;
    }
    return "copyresults";
}

// Same scan over kPlotCommands: "savedata" gives SaveData; an unknown name gives nullopt.
std::optional<PlotCommand> plotCommandNamed(std::string_view name) {
    for (const PlotCommand command : kPlotCommands)
        if (name == commandName(command)) return command;
    return std::nullopt;
}

// scale is 1 or 2 for the two PNGs, and 0 for the CSVs, the SVG and the launch file.
const FileType& fileType(FileKind kind) {
    static const FileType csv{"Datos CSV en español, con punto y coma y coma decimal", "csv",
                              "text/csv", 0};
    static const FileType csvIntl{"Datos CSV internacionales, con coma y punto decimal", "csv",
                                  "text/csv", 0};
    static const FileType png{"Imagen PNG", "png", "image/png", 1};
    static const FileType png2x{"Imagen PNG al doble de tamaño", "png", "image/png", 2};
    static const FileType svg{"Dibujo SVG", "svg", "image/svg+xml", 0};
    static const FileType launch{"Lanzamiento de Balistra", "balistra", "application/x-balistra",
                                 0};
    switch (kind) {
        case FileKind::Launch:
            return launch;
        case FileKind::Csv:
            return csv;
        case FileKind::CsvIntl:
            return csvIntl;
        case FileKind::Png:
            return png;
        case FileKind::Png2x:
            return png2x;
        case FileKind::Svg:
            break;
    }
    return svg;
}

const FileQuestion* fileQuestion(PlotCommand command) {
    // The kind arrays are static because FileQuestion only holds a span over them. The first entry
    // is the dialog's starting filter: Csv for data and Png for the plot.
    static constexpr FileKind data[] = {FileKind::Csv, FileKind::CsvIntl};
    static constexpr FileKind pictures[] = {FileKind::Png, FileKind::Png2x, FileKind::Svg};
    static const FileQuestion saveData{"Guardar datos", data, "trayectoria.csv"};
    static const FileQuestion savePlot{"Guardar gráfica", pictures, "grafica.png"};
    switch (command) {
        case PlotCommand::SaveData:
            return &saveData;
        case PlotCommand::SavePlot:
            return &savePlot;
        // The three copy commands ask for no file.
        default:
            return nullptr;
    }
}

// Every kind but CsvIntl, including Png or Launch, gives the Spanish form.
plot::CsvForm csvForm(FileKind kind) {
    return kind == FileKind::CsvIntl ? plot::CsvForm::International : plot::CsvForm::Spanish;
}

// Any value other than Open is treated as Save, here and in the two functions below.
std::string_view caption(LaunchCommand command) {
    return command == LaunchCommand::Open ? "Abrir lanzamiento…" : "Guardar lanzamiento…";
}

char commandLetter(LaunchCommand command) {
    return command == LaunchCommand::Open ? 'L' : 'X';
}

// Open and save share one kinds array and one suggested name; only the title differs.
const FileQuestion& fileQuestion(LaunchCommand command) {
    static constexpr FileKind kinds[] = {FileKind::Launch};
    static const FileQuestion open{"Abrir lanzamiento", kinds, "lanzamiento.balistra"};
    static const FileQuestion save{"Guardar lanzamiento", kinds, "lanzamiento.balistra"};
    return command == LaunchCommand::Open ? open : save;
}

// Only the two exact endings match: "grafica.Png" does not, so it counts as an SVG name.
bool isPngName(std::string_view name) {
    return name.ends_with(".png") || name.ends_with(".PNG");
}

}  // namespace window
