// The menus as every binding shows them: a text box's editing commands, and the plot
// menu. The plot menu as every binding shows it: its commands in order, their captions and
// keys, and what a save command asks of a file dialog. The desktop window builds its
// menu and dialogs from these, the web page its menu and file picker; the form says
// which command is offered now (Form1::offers) and writes the files.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "plot/export.h"

namespace window {

// The editing commands of a text box, in its menu's order; the form says which the
// menu offers now (Form1::canEdit) and does them (Form1::edit).
enum class EditCommand { Cut, Copy, Paste, Erase, SelectAll };
inline constexpr EditCommand kEditCommands[] = {EditCommand::Cut, EditCommand::Copy,
                                                EditCommand::Paste, EditCommand::Erase,
                                                EditCommand::SelectAll};
// The box menu's caption of a command: "Cortar", "Copiar", "Pegar", "Eliminar",
// "Seleccionar todo".
std::string_view caption(EditCommand command);
// Whether the box menu draws a separator above the command (above "Seleccionar todo").
bool separatorBefore(EditCommand command);
// The command's name where a binding names it in text ("cut", "copy", "paste",
// "erase", "selectall", as a browser's clipboard events do for the first three).
std::string_view commandName(EditCommand command);
std::optional<EditCommand> editCommandNamed(std::string_view name);

// The commands that take out what was calculated, in the menu's order.
enum class PlotCommand { CopyPlot, SavePlot, SaveData, CopyValues, CopyResults };
inline constexpr PlotCommand kPlotCommands[] = {PlotCommand::CopyPlot, PlotCommand::SavePlot,
                                                PlotCommand::SaveData, PlotCommand::CopyValues,
                                                PlotCommand::CopyResults};

// The menu's caption of a command: "Copiar gráfica", "Guardar gráfica…", "Guardar
// datos…", "Copiar tabla de valores", "Copiar resultados".
std::string_view caption(PlotCommand command);
// The letter of the command's key, which is Ctrl+Shift with it: C, S, D, A, R. With Ctrl
// alone those letters are the control characters a box takes (Ctrl+C copies); with
// Shift they are the window's, from wherever the focus is, and never reach a box.
char commandLetter(PlotCommand command);
// Whether the menu draws a separator above the command (the copy of the results,
// which needs no plot, stands apart).
bool separatorBefore(PlotCommand command);
// The command's name where a binding names it in text: "copyplot", "saveplot",
// "savedata", "copyvalues", "copyresults".
std::string_view commandName(PlotCommand command);
std::optional<PlotCommand> plotCommandNamed(std::string_view name);

// The kinds of file the save commands offer, one filter of the file dialog each: the
// data in its Spanish form (";" and the decimal comma) and in its international one
// ("," and the decimal point), and the plot's pictures.
enum class FileKind { Csv, CsvIntl, Png, Png2x, Svg, Launch };

struct FileType {
    std::string_view description;  // the filter's name: "Imagen PNG"
    std::string_view ending;       // without the dot: "png"
    std::string_view mediaType;    // "image/png"
    int scale;                     // a PNG's size against the plot's; 0 for text
};
const FileType& fileType(FileKind kind);
// The form of the data a kind of file holds (the Spanish one for any but CsvIntl).
plot::CsvForm csvForm(FileKind kind);

// What a save command asks: the dialog's title, the kinds it offers (the first is
// chosen at first) and the name it suggests.
struct FileQuestion {
    std::string_view title;
    std::span<const FileKind> kinds;
    std::string_view suggestedName;
};
// The question of "Guardar datos…" and "Guardar gráfica…"; nullptr for a copy.
const FileQuestion* fileQuestion(PlotCommand command);

// The commands of a launch as a file (input/launch.h), the window's own: they need
// nothing calculated, and a platform that keeps the launch elsewhere (a page's
// address) need not offer them.
enum class LaunchCommand { Open, Save };
inline constexpr LaunchCommand kLaunchCommands[] = {LaunchCommand::Open, LaunchCommand::Save};
// "Abrir lanzamiento…", "Guardar lanzamiento…".
std::string_view caption(LaunchCommand command);
// The letter of the command's key, with Ctrl+Shift: L, X (no browser keeps these).
char commandLetter(LaunchCommand command);
// What its file dialog asks: the title, the one kind (a launch file) and the name
// suggested at first.
const FileQuestion& fileQuestion(LaunchCommand command);

// Whether a plot file of this name is a PNG picture (it ends in ".png" or ".PNG");
// any other is an SVG drawing.
bool isPngName(std::string_view name);

}  // namespace window
