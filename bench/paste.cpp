// A paste of a long text on the real widgets (Qt's offscreen platform), from the key
// (Shift+Insert) to the window brought in line with the form and the box painted
// again: into each kind of box (a filtered input, the converter's box, a result box
// that takes a paste, a read-only one that takes none), of 1 MiB of ASCII and of as
// many characters beyond it ("ñ€" repeated). Each run checks that the widget shows
// the text the form holds.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>

#include "qt/mainwindow.h"

namespace {

constexpr std::size_t kCharacters = std::size_t{1} << 20;

const std::string& ascii() {
    static const std::string text(kCharacters, '7');
    return text;
}
// As many characters, of two and three bytes.
const std::string& beyondAscii() {
    static const std::string text = [] {
        std::string out;
        for (std::size_t i = 0; i < kCharacters / 2; ++i) out += "ñ€";
        return out;
    }();
    return text;
}

void pasteInto(benchmark::State& state, const char* name, const std::string& text) {
    window::qt::MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    auto* box = static_cast<window::TextBox*>(window.form().c.find(name));
    auto* edit = qobject_cast<QLineEdit*>(window.widget(name));
    if (!box || !edit) {
        state.SkipWithError("no such box");
        return;
    }
    const std::string before = box->Text;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    bool same = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The box as it was, clicked: the caret at the end of its text.
        box->Text = before;
        window.refresh();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                          QPoint(edit->width() - 3, edit->height() / 2));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        edit->repaint();
        state.PauseTiming();
        same = same && edit->text().toStdString() == box->Text;
        state.ResumeTiming();
    }
    if (!same) state.SkipWithError("the widget does not show the form's text");
    state.counters["text_bytes"] = static_cast<double>(box->Text.size());
}

void BM_PasteAscii(benchmark::State& state, const char* name) {
    pasteInto(state, name, ascii());
}
void BM_PasteBeyondAscii(benchmark::State& state, const char* name) {
    pasteInto(state, name, beyondAscii());
}

// txtry0: a filtered input; txtkmh: the converter's; txtrfinal: a result box that takes
// a paste; txtaltura: a read-only result box.
const bool registered = [] {
    for (const char* box : {"txtry0", "txtkmh", "txtrfinal", "txtaltura"}) {
        benchmark::RegisterBenchmark((std::string("BM_PasteAscii/") + box).c_str(), BM_PasteAscii,
                                     box)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BM_PasteBeyondAscii/") + box).c_str(),
                                     BM_PasteBeyondAscii, box)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

}  // namespace
