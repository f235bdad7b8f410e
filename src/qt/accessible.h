// What assistive technologies (screen readers, switch access) see of the window
// and how their actions reach it.
//
// Each control that takes the focus gets an interface of its own, so that its role
// is what the control is (an option button is a radio button in the group of its
// frame, whatever Qt's button takes it for) and so that every action an assistive
// technology takes (press, toggle, focus, set or edit a text, place the caret)
// enters the form as the user's matching action, through the window's `assistive`
// methods: the form's focus rules, leave handlers, key-press filter and click
// handlers run, and then the widgets are brought in line. Nothing is done to a
// widget behind the form's back. The window itself is a frame with its caption; the
// two frames of the window are the groupings of the option buttons.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace window::qt {

// The factory that Qt's accessibility asks before its own; installed once, by the
// first window.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

}  // namespace window::qt
