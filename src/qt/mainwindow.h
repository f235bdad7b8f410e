// FORM1 on screen: one widget per control of the layout table, and the form
// behind them as the one source of truth.
//
// The binding is thin. Every user action on a widget (a key press, a click, a
// pointer move, Tab, an access key) is caught by an event filter before Qt acts on
// it and handed to the form's routing methods (a key press as a chord the form's key
// table reads, form/keys.h); after each action the widgets are brought in line with
// what the form's change tracker says changed (`refresh`, form/changes.h), so that a
// box that holds 1 MB is not set again when a key goes to another one. The widgets
// compute nothing and no number is ever read from them.
//
// The class is written in four files: mainwindow.cpp builds the widgets and gives the
// form its services; sync.cpp brings the widgets in line with the form and routes the
// user's actions into it; fonts.cpp fits the window's faces to the layout; and
// commands.cpp holds the menus, the file and progress dialogs and the plot's picture.
//
// Every box shows the form's caret: a text that code wrote has it at the start,
// so a box too narrow for a result shows how the result begins.
//
// The focus is the form's. Qt never moves it on its own: the focusable widgets do
// not take the focus on a click (Qt::TabFocus) and Tab is routed to the form, which
// runs the leave handlers; the binding then mirrors the form's focus. The focus
// moves Qt makes itself (a message box that opens, another window or application
// that is activated) are not the form's and reach no handler. Qt would move the
// focus off a widget that is disabled; the control with the form's focus is kept
// enabled instead, painted disabled, while the form has it disabled (Calcular
// during its own run and under the failure message).
//
// While a handler runs (`Form1::busy`), as when the failure message box runs its
// own event loop, every user event that reaches the window is dropped.
//
// The window grows: resized or maximised, it draws the whole layout at the largest
// scale that fits (100 % to 300 %, scale.cpp), and Ctrl+Plus, Ctrl+Minus and Ctrl+0
// size it for the next step. The form is the same at every scale.
//
// Access keys are underlined only while Alt is held; every control with the focus
// shows the style's focus indicator.
//
// The keys that produce no character (arrows, Home, End, Delete) go to the line
// edit itself, as do the clicks and drags that place its caret; the box hands its
// caret, selection and text back to the form at once.
//
// The plot has a menu (a right click on it, which is no click: the focus stays where
// it is) with the commands that take out what was calculated: "Copiar gráfica",
// "Guardar gráfica…", "Guardar datos…" and "Copiar resultados". Their keys
// (keys.h) run them from anywhere in the window. The form says which are offered
// and writes the files; the binding asks for the file's name, draws the plot as a
// picture and shows how far a long file is written.
#pragma once

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/layout.h"
#include "form/changes.h"
#include "form/form.h"
#include "qt/keys.h"

class QAction;
class QImage;
class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QProgressDialog;
class QStyle;
class QMouseEvent;
class QResizeEvent;

namespace window::qt {

// A layout row's place in pixels (layout::pixelRect) as a QRect.
QRect pixelRectOf(const layout::Item& item);

// The window icon, from the resources the program links (app/balistra.qrc): the
// sizes a title bar, a task bar and a window switcher show. Each is decoded at
// start-up; launchers take the larger ones from the installed hicolor theme.
QIcon programIcon();
// Gives the application the program's icon once `window` has painted its first
// frame: the icon is for the title bar and the task bar, and decoding it need not
// hold up the window's contents.
void setIconAfterFirstPaint(QWidget& window);

// The kinds of file the save dialogs offer, one filter of the dialog each
// (form/commands.h).
using window::FileKind;

// What a save command asks (window::fileQuestion): the dialog's title, the kinds it
// offers (the first is chosen at first) and the name it suggests.
struct FileQuestion {
    QString title;
    std::vector<FileKind> kinds;
    QString suggestedName;
    bool opening = false;  // a file to open, not one to save
};
// The name chosen, with the kind whose filter was chosen; nothing when cancelled.
struct FileAnswer {
    QString path;
    FileKind kind;
};
using AskFileName = std::function<std::optional<FileAnswer>(const FileQuestion&)>;

class MainWindow : public QWidget, public Services {
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Form1& form() { return form_; }

    // The widget the layout places for a control ("txtrx0", "Label12"; for "Dibu"
    // the whole box); nullptr for the window itself, a line or an unknown name.
    QWidget* widget(std::string_view fullName) const;
    // The widget that takes a control's input and focus (for Dibu, its drawing
    // area); nullptr for the window itself and the lines.
    QWidget* inputWidget(const Control& control) const;
    // The control a widget shows or takes input for; nullptr when none.
    Control* control(const QWidget* widget) const;
    // A control's own Enabled flag as its widget holds it: a control inside a
    // disabled frame keeps its own flag, as in the form.
    bool ownEnabled(const Control& control) const;

    // The scale the window is drawn at (1 is 100 %), and a row's place at it, in its
    // container's coordinates (the window's include the margin of a window whose
    // proportions are not the layout's).
    double scale() const { return scale_; }
    QRect placed(const layout::Item& item) const;
    // Sizes the window for `scale` (kept within 100 % to 300 % and to what its screen
    // holds) and draws it at that scale; a maximised window is restored first.
    void setScale(double scale);
    // One step of the scale (layout::zoomStep): +1 larger, -1 smaller, 0 back to 100 %.
    void zoom(int direction);
    // Sizes the window's client area (no smaller than the layout's, and within its
    // screen) and draws it at the scale that fits.
    void setClientSize(QSize size);
    // Where a point of the plot's drawing (in its own pixels, fractions allowed) lies
    // on the plot's drawing area at the window's scale, and back.
    QPointF plotPoint(QPointF drawing) const;
    QPointF drawingPoint(QPointF onCanvas) const;

    // Brings every widget in line with the form: texts, captions (labels sized to
    // their caption grow right and down), flags, values, the drawing, the focus, the
    // caret of every box and the focused box's selection.
    void refresh();

    // A paste into a box from its menu or by Shift+Insert: the clipboard's text
    // replaces the selection, with no key press.
    void pasteClipboard(TextBox& box);

    // --- An assistive technology's actions (qt/accessible.h) ---------------
    // Each enters the form as the user's matching action, then the widgets are
    // brought in line. Offsets are UTF-16 indexes into the text the box shows.
    // Press or toggle: a click.
    void assistivePress(Control& control);
    // Focus: the focus moves, with the leave handler of the box that had it.
    void assistiveFocus(Control& control);
    // A range of a box's text replaced (set, inserted, deleted): the box takes the
    // focus, the range is selected and the new text typed over it, one key press a
    // character through the box's filter; an empty one is a Backspace.
    void assistiveReplace(TextBox& box, int start, int end, const QString& text);
    // The caret or selection placed: the box takes the focus, then the selection.
    void assistiveSelect(TextBox& box, int start, int end);
    std::optional<std::size_t> selectForAssistive(TextBox& box, int start, int end);

    // --- The plot menu ----------------------------------------------------------------
    // The action of a command, as the plot menu shows it (caption and key) and as
    // choosing it in the menu triggers it. It is enabled while the form offers it.
    QAction* action(Command command) const;
    // Runs a command: the same as choosing it in the menu or pressing its key.
    void run(Command command);
    // --- A launch as a file (input/launch.h) ---------------------------------------
    // The action of a launch file's command, as the window's menu shows it.
    QAction* action(LaunchCommand command) const;
    // "Abrir lanzamiento…" and "Guardar lanzamiento…": asks for the file, then opens
    // (and calculates) or saves it.
    void run(LaunchCommand command);
    // Opens the launch file `path` and calculates (the program's command line).
    void openLaunchFile(const QString& path);

    // Replaces the file dialog of the save commands (the native one when empty).
    void setAskFileName(AskFileName ask) { askFileName_ = std::move(ask); }
    // How long a file must take to write before its progress dialog shows.
    void setProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }
    // The plot as drawn now, with its axis labels and ticks and nothing else of the
    // window, over its region (plot::plotRegion), at `scale` times the device pixel
    // ratio.
    QImage plotImage(int scale);

    // --- The form's services ---------------------------------------------------
    // The failure message: critical icon, OK only, modal to the application and
    // owned by this window. The window shows the handler's work so far behind it.
    void showMessage(std::string_view title, std::string_view text) override;
    void beep() override;
    std::string clipboardText() override;
    void setClipboardText(std::string_view text) override;
    void setClipboardTable(std::string_view text, std::string_view html) override;
    // A window-modal progress dialog with "Cancelar", shown once the file has taken
    // longer than the progress delay; the window keeps painting meanwhile, and no user
    // action reaches the form (it is busy) but the dialog's cancel.
    bool progress(std::uint64_t done, std::uint64_t total) override;
    // The plot region as PNG bytes (plotImage).
    std::string plotPng(int scale) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A right click on the window's background: the window's menu (the launch files).
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Entry {
        Control* control;
        const layout::Item* item;
        QWidget* widget;  // placed by the layout
        QWidget* input;   // takes input and focus
    };

    void build();
    void placeOnScreen();
    // Places every widget and sets the fonts for the scale that fits a client area of
    // `client`, centred in it.
    void drawAtScale(QSize client);
    // Moves the window, its frame with a client area of `client`, as little as keeps it
    // whole on its screen.
    void keepOnScreen(QSize client);
    // Runs a user action on the form, unless a handler is running, then refreshes.
    template <class Action>
    void act(Action&& action);

    bool keyPress(Entry& entry, QKeyEvent& event);
    bool mousePress(Entry& entry, QMouseEvent& event);
    bool mouseMove(Entry& entry, QMouseEvent& event);
    void boxMenu(TextBox& box, const QPoint& globalPos);
    void plotMenu(const QPoint& globalPos);
    // The focused control's menu, as the keyboard opens it (the menu key, Shift+F10).
    void focusMenu();
    void buildCommands();
    // Enables each command's action as the form offers it.
    void syncCommands();
    bool offered(Command command) const;
    // Asks for the name of a file to save; nothing when the user cancelled.
    std::optional<FileAnswer> askFileName(const FileQuestion& question);
    // The native file dialog, which adds the chosen filter's ending to a name without one.
    std::optional<FileAnswer> fileDialog(const FileQuestion& question);
    // Underlines the buttons' access keys while Alt is held.
    void showAccessKeys(bool show);

    void sync(Entry& entry, const ChangeTracker::ControlChange& change);
    void syncPlot(Entry& entry);
    void syncEnabled(Entry& entry, bool own);
    void syncFocus();
    void showFocus();
    // Shows a box's caret (and, with the focus, its selection) as the form has it.
    void showSelection(Entry& entry);
    void handBackSelection(Entry& entry, const QLineEdit& edit);

    // Tells a screen reader `text` (the form's announcement): as the accessible
    // description of the control with the focus, changed, which a screen reader speaks
    // for the object it is on; the same words again are first cleared, so they are said
    // again. The plot's description is the form's otherwise.
    void announce(const std::string& text);

    // Marks a widget kept enabled (and painted disabled) because it has the focus
    // while its control is disabled.
    static constexpr char kHeldProperty[] = "balistraHeldFocus";

    Form1 form_;
    ChangeTracker tracker_{form_};
    // The faces at 100 %, fitted once to the layout; every scale sizes them.
    QFont baseFont_;
    QFont axisFont_;
    double scale_ = 1;
    QPoint origin_;                     // where the layout's top-left corner lies in the window
    QStyle* accessKeyStyle_ = nullptr;  // the controls' style, owned by the window
    std::vector<Entry> entries_;
    QHash<const QWidget*, std::size_t> byWidget_;
    QHash<const Control*, std::size_t> byControl_;
    Entry* plot_ = nullptr;  // Dibu's
    // The box that a mouse press was handed on to, until the button is released.
    const QWidget* pressed_ = nullptr;
    // While the binding itself writes the widgets: their signals are not the user's.
    bool syncing_ = false;
    // The last announcement and the control whose description says it.
    QString said_;
    const Control* saidOn_ = nullptr;

  public:
    // The accessible description of a control: the announcement while it is on it, the
    // plot's description for the plot, else none (empty).
    QString describe(const Control& control) const;

  private:
    QAction* commands_[std::size(kCommands)] = {};
    QAction* launchCommands_[std::size(kLaunchCommands)] = {};
    QString launchFile_;  // the launch file opened or saved last
    AskFileName askFileName_;
    QString lastFolder_;  // where the last file was saved
    std::chrono::milliseconds progressDelay_{500};
    // The progress dialog of the file being written, if any.
    std::unique_ptr<QProgressDialog> progress_;
};

template <class Action>
void MainWindow::act(Action&& action) {
    if (form_.busy()) return;
    std::forward<Action>(action)();
    refresh();
}

}  // namespace window::qt
