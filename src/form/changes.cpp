/*
 * Keeps one record per tracked control of what a binding last showed, plus the window's caption,
 * focus and three revision counters; look() compares the form against all of these, brings them up
 * to date and returns only what differs. The records follow the form's controls and then the
 * labels among its decorations. shown() and forget() adjust one box's record between looks, so
 * that the box's own edits are not sent back to it, while refused edits are.
 */
#include "form/changes.h"

#include <algorithm>

namespace window {

namespace {

// Only option buttons and check boxes have a Value; any other kind gives 0, which look() never
// compares.
int valueOf(const Control& c) {
    if (c.kind == Kind::OptionButton) return static_cast<const OptionButton&>(c).Value;
    if (c.kind == Kind::CheckBox) return static_cast<const CheckBox&>(c).Value;
    return 0;
}

bool same(Selection a, Selection b) {
    return a.start == b.start && a.length == b.length;
}

}  // namespace

// Only labels are taken from the decorations, so lines get no record. shown_ is sized to match,
// and a control's index in controls_ is its index in shown_.
ChangeTracker::ChangeTracker(const Form1& form)
    : form_(form), controls_(form.c.all().begin(), form.c.all().end()) {
    for (const auto& d : form.c.decorations)
        if (d->kind == Kind::Label) controls_.push_back(d.get());
    shown_.resize(controls_.size());
}

// Linear search by address; nullptr for a control without a record, such as a line.
ChangeTracker::Shown* ChangeTracker::shownOf(const Control& control) {
    const auto it = std::find(controls_.begin(), controls_.end(), &control);
    return it == controls_.end() ? nullptr
                                 : &shown_[static_cast<std::size_t>(it - controls_.begin())];
}

void ChangeTracker::shown(const TextBox& box) {
    Shown* shown = shownOf(box);
    // Before the first look the record is left untouched, so the first look still reports the box
    // in full.
    if (!shown || !shown->known) return;
    shown->resend = false;
    shown->text = box.Text;
    shown->sel = box.sel;
}

void ChangeTracker::forget(const TextBox& box) {
    if (Shown* shown = shownOf(box)) shown->resend = true;
}

ChangeTracker::Changes ChangeTracker::look() {
    Changes changes;
    const bool first = !looked_;
    looked_ = true;
    if (first || form_.Caption != caption_) {
        caption_ = form_.Caption;
        changes.caption = true;
    }
    if (first || form_.focus() != focus_) {
        focus_ = form_.focus();
        changes.focus = true;
    }
    if (first || form_.dibu.revision() != revision_) {
        revision_ = form_.dibu.revision();
        changes.plot = true;
    }
    if (first || form_.cursorRevision() != cursor_) {
        cursor_ = form_.cursorRevision();
        changes.cursor = true;
    }
    // Nothing is said at the first look: the window has said nothing yet.
    if (form_.announcementRevision() != said_) {
        said_ = form_.announcementRevision();
        changes.said = !first;
    }
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const Control& c = *controls_[i];
        Shown& shown = shown_[i];
        ControlChange change;
        change.control = &c;
        // known is read before it is set, so on a control's first look every test below counts as
        // a change.
        const bool known = shown.known;
        shown.known = true;
        if (c.kind == Kind::TextBox) {
            const auto& box = static_cast<const TextBox&>(c);
            if (!known || shown.resend || box.Text != shown.text) {
                shown.resend = false;
                shown.text = box.Text;
                change.text = true;
            }
            // Whenever the text is sent, the caret and selection go with it; they are also sent
            // when this box has just taken the focus, even if unmoved.
            if (change.text || !same(box.sel, shown.sel) || (changes.focus && focus_ == &c)) {
                shown.sel = box.sel;
                change.selection = true;
            }
        } else if (c.kind == Kind::Label) {
            const auto& label = static_cast<const Label&>(c);
            if (!known || label.Caption != shown.text) {
                shown.text = label.Caption;
                change.caption = true;
            }
        }
        if (c.kind == Kind::OptionButton || c.kind == Kind::CheckBox) {
            const int value = valueOf(c);
            if (!known || value != shown.value) {
                shown.value = value;
                change.value = true;
            }
        }
        // Labels carry no Enabled or held state here, so neither is compared for them.
        if (c.kind != Kind::Label) {
            const bool enabled = Controls::enabledFlag(c);
            const bool held = form_.holdsFocusWhileDisabled(c);
            if (!known || enabled != shown.enabled) {
                shown.enabled = enabled;
                change.enabled = true;
            }
            if (!known || held != shown.held) {
                shown.held = held;
                change.held = true;
            }
        }
        if (change.text || change.selection || change.caption || change.enabled || change.held ||
            change.value)
            changes.controls.push_back(change);
    }
    return changes;
}

}  // namespace window
