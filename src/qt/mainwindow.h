// FORM1 on screen: one widget per control of the layout table, and the form
// behind them as the one source of truth.
//
// The binding is thin. Every user action on a widget (a key press, a click, a
// pointer move, Tab, an access key) is caught by an event filter before Qt acts on
// it and handed to the form's routing methods; after each action the widgets are
// brought in line with the form (`refresh`). The binding keeps what it last showed
// of each text and caption, so that only what changed is set again: a box that
// holds 1 MB is not set again when a key goes to another one. The widgets compute
// nothing and no number is ever read from them.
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
// Access keys are underlined only while Alt is held; every control with the focus
// shows the style's focus indicator.
//
// The keys that produce no character (arrows, Home, End, Delete) go to the line
// edit itself, as do the clicks and drags that place its caret; the box hands its
// caret, selection and text back to the form at once.
#pragma once

#include <QHash>
#include <QIcon>
#include <QRect>
#include <QWidget>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"
#include "controls/layout.h"

class QKeyEvent;
class QLineEdit;
class QStyle;
class QMouseEvent;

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

    // Brings every widget in line with the form: texts, captions (labels sized to
    // their caption grow right and down), flags, values, the drawing, the focus, the
    // caret of every box and the focused box's selection.
    void refresh();

    // A paste into a box from its menu or by Shift+Insert: the clipboard's text
    // replaces the selection, with no key press.
    void pasteClipboard(TextBox& box);

    // --- An assistive technology's actions (window/qt/accessible.h) ---------------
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

    // --- The form's services ---------------------------------------------------
    // The failure message: critical icon, OK only, modal to the application and
    // owned by this window. The window shows the handler's work so far behind it.
    void showMessage(std::string_view title, std::string_view text) override;
    void beep() override;
    std::string clipboardText() override;
    void setClipboardText(std::string_view text) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Entry {
        Control* control;
        const layout::Item* item;
        QWidget* widget;  // placed by the layout
        QWidget* input;   // takes input and focus
        // What the widget shows, as the binding last set it or the box handed it
        // back: a text box's Text and caret, a label's Caption.
        bool shown = false;
        std::string shownText;
        Selection shownSel;
    };

    void build();
    void placeOnScreen();
    // Runs a user action on the form, unless a handler is running, then refreshes.
    template <class Action>
    void act(Action&& action);

    bool keyPress(Entry& entry, QKeyEvent& event);
    bool mousePress(Entry& entry, QMouseEvent& event);
    bool mouseMove(Entry& entry, QMouseEvent& event);
    void boxMenu(TextBox& box, const QPoint& globalPos);
    // Underlines the buttons' access keys while Alt is held.
    void showAccessKeys(bool show);

    void sync(Entry& entry);
    void syncEnabled(Entry& entry, bool own);
    void syncFocus();
    void showFocus();
    // Shows a box's caret (and, with the focus, its selection) as the form has it.
    void showSelection(Entry& entry);
    void handBackSelection(Entry& entry, const QLineEdit& edit);

    Form1 form_;
    QStyle* accessKeyStyle_ = nullptr;  // the buttons' style, owned by the window
    std::vector<Entry> entries_;
    QHash<const QWidget*, std::size_t> byWidget_;
    // The box that a mouse press was handed on to, until the button is released.
    const QWidget* pressed_ = nullptr;
    // While the binding itself writes the widgets: their signals are not the user's.
    bool syncing_ = false;
};

}  // namespace window::qt
