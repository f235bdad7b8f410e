// A key press on the real widgets (Qt's offscreen platform), from the key event to
// the window brought in line with the form: in the default window, and in a box
// that holds a text of 1 MB, which the window must not set again on every key.
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>

#include "qt/mainwindow.h"

namespace {

// Types a digit and deletes it again at the end of txtry0, which holds `text`, while
// txtrx0 holds `beside`: two key presses an iteration, each through the box's filter
// and the form.
void typeAndErase(benchmark::State& state, const std::string& text,
                  const std::string& beside = "0") {
    window::qt::MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    window::TextBox& box = window.form().c.txtry0;
    box.Text = text;
    window.form().c.txtrx0.Text = beside;
    window.refresh();
    QWidget* edit = window.widget("txtry0");
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                      QPoint(edit->width() - 3, edit->height() / 2));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_5);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    if (box.Text != text) state.SkipWithError("the box did not end as it began");
    // Seconds per key press.
    state.counters["per_key"] = benchmark::Counter(
        2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_KeyPressDefault(benchmark::State& state) {
    typeAndErase(state, "15");
}
void BM_KeyPress1MB(benchmark::State& state) {
    typeAndErase(state, std::string(1 << 20, '7'));
}
void BM_KeyPressBeside1MB(benchmark::State& state) {
    typeAndErase(state, "15", std::string(1 << 20, '7'));
}

BENCHMARK(BM_KeyPressDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyPress1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressBeside1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
