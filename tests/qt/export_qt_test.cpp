// Taking out what was calculated, on the real window: the plot's menu and what it
// offers, the commands' keys from any control, saving through the menu with the file
// dialog answered by the window's question, the plot as a picture of its widgets, the
// progress dialog of a long file and its cancel, and the message of a failed save.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/summary.h"
#include "formscript/engine.h"
#include "formscript/qt_driver.h"
#include "plot/export.h"
#include "qt/mainwindow.h"
#include "qt_test_support.h"

using window::qt::Command;
using window::qt::FileAnswer;
using window::qt::FileKind;
using window::qt::FileQuestion;
using window::qt::MainWindow;

Q_DECLARE_METATYPE(FileKind)

namespace {

using qttest::focusName;
using qttest::run;
using qttest::text;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QRect plotRegion() {
    const window::layout::PixelRect r = plot::plotRegion();
    return {r.left, r.top, r.width, r.height};
}

// Opens the plot's menu as a right click does and runs `inMenu` on it once it is open;
// the menu is then closed if nothing closed it. False when no menu opened.
bool withPlotMenu(MainWindow& window, const std::function<void(QMenu&)>& inMenu) {
    QWidget* canvas = window.inputWidget(window.form().c.Dibu);
    bool opened = false;
    QTimer whenOpen;  // owned here, so that it never fires later
    whenOpen.setSingleShot(true);
    QObject::connect(&whenOpen, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        opened = true;
        inMenu(*menu);
        if (menu->isVisible()) menu->close();
    });
    whenOpen.start(0);
    const QPoint at = canvas->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &event);
    return opened;
}

// Chooses an item of an open menu with the pointer, as the user would.
void choose(QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions())
        if (action->text() == caption)
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

// The window's file question, answered with `answer` and recorded.
struct Asked {
    std::vector<FileQuestion> questions;
};
void answerWith(MainWindow& window, Asked& asked, std::optional<FileAnswer> answer) {
    window.setAskFileName([&asked, answer](const FileQuestion& question) {
        asked.questions.push_back(question);
        return answer;
    });
}

const char* const kCaptions[] = {"Copiar gráfica", "Guardar gráfica…", "Guardar datos…",
                                 "Copiar tabla de valores", "Copiar resultados"};
const Qt::Key kKeys[] = {Qt::Key_C, Qt::Key_S, Qt::Key_D, Qt::Key_A, Qt::Key_R};

}  // namespace

class ExportQtTest : public QObject {
    Q_OBJECT

  private slots:
    void menuOffersWhatThereIsToTake_data();
    void menuOffersWhatThereIsToTake();
    void keysRunTheCommandsFromAnyControl_data();
    void keysRunTheCommandsFromAnyControl();
    void savingThroughTheMenuWritesTheFormsFile_data();
    void savingThroughTheMenuWritesTheFormsFile();
    void fileDialogGivesTheKindOfItsFilter_data();
    void fileDialogGivesTheKindOfItsFilter();
    void copiedPlotIsThePlotAsShown();
    void pictureAtTwiceTheSizeIsTheWindowsAtTwiceTheRatio_data();
    void pictureIsTheSameAtEveryScale_data();
    void pictureIsTheSameAtEveryScale();
    void pictureAtTwiceTheSizeIsTheWindowsAtTwiceTheRatio();
    void longSaveShowsAProgressDialogWhoseCancelLeavesNoFile();
    void failedSaveShowsItsMessageOnce_data();
    void failedSaveShowsItsMessageOnce();
    void launchGoesThroughItsDialogsAndKeys();
};

void ExportQtTest::menuOffersWhatThereIsToTake_data() {
    QTest::addColumn<QString>("setup");
    // Copiar gráfica, Guardar gráfica…, Guardar datos…, Copiar tabla de valores, Copiar
    // resultados.
    QTest::addColumn<QList<bool>>("offered");
    QTest::newRow("nothing before the first calculation")
        << "" << QList<bool>{false, false, false, false, false};
    QTest::newRow("everything after a calculation")
        << "click cmdcalcular" << QList<bool>{true, true, true, true, true};
    QTest::newRow("after Borrar only the results, which stay in their boxes")
        << "click cmdcalcular\nclick cmdborrar" << QList<bool>{false, false, false, false, true};
    QTest::newRow("a calculation without a plot offers only the results")
        << "click Check1\nclick cmdcalcular" << QList<bool>{false, false, false, false, true};
    QTest::newRow("a calculation after Borrar draws again")
        << "click cmdcalcular\nclick cmdborrar\nclick cmdcalcular"
        << QList<bool>{true, true, true, true, true};
    QTest::newRow("a failed calculation erases the plot")
        << "click cmdcalcular\nfill txtry0 -50\nclick cmdcalcular"
        << QList<bool>{false, false, false, false, true};
}

void ExportQtTest::menuOffersWhatThereIsToTake() {
    QFETCH(QString, setup);
    QFETCH(QList<bool>, offered);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, setup + "\nclick txtry0\nmove Dibu 10 5");
    const QString readout = static_cast<QLabel*>(window.widget("lblmouse"))->text();
    const std::size_t messages = driver.messages().size();
    QWidget* canvas = window.inputWidget(window.form().c.Dibu);
    // The right button's own press and release are no click on the plot.
    QTest::mouseClick(canvas, Qt::RightButton, {}, canvas->rect().center());

    QStringList captions;
    QList<bool> enabled;
    const bool opened = withPlotMenu(window, [&](QMenu& menu) {
        QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(&menu);
        int item = 0;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) continue;
            captions << action->text();
            enabled << action->isEnabled();
            // The key is listed in the menu, and told to assistive technologies (Qt tells
            // them its portable name, "Ctrl+Shift+C"; the menu shows the Spanish one).
            QCOMPARE(action->shortcut(), QKeySequence(Qt::ControlModifier | Qt::ShiftModifier |
                                                      kKeys[captions.size() - 1]));
            QAccessibleInterface* child = nullptr;
            for (int i = item; i < menuInterface->childCount() && !child; ++i) {
                if (menuInterface->child(i)->text(QAccessible::Name) == action->text()) {
                    child = menuInterface->child(i);
                    item = i + 1;
                }
            }
            QVERIFY2(child, qPrintable(action->text()));
            QCOMPARE(child->text(QAccessible::Accelerator),
                     action->shortcut().toString(QKeySequence::PortableText));
            QCOMPARE(child->state().disabled, !action->isEnabled());
        }
    });
    // A menu with nothing to offer does not open (a screen reader would hear nothing).
    const bool anything = offered.contains(true);
    QCOMPARE(opened, anything);
    if (anything) {
        QStringList expected;
        for (const char* caption : kCaptions) expected << QString::fromUtf8(caption);
        QCOMPARE(captions, expected);
        QCOMPARE(enabled, offered);
    }
    // The window's actions say the same, as a script's export lines find them.
    for (std::size_t i = 0; i < std::size(window::qt::kCommands); ++i)
        QCOMPARE(window.action(window::qt::kCommands[i])->isEnabled(),
                 offered[static_cast<qsizetype>(i)]);
    // Neither the focus nor the pointer's readout moved.
    QCOMPARE(window.form().focus(), &window.form().c.txtry0);
    QTRY_COMPARE(focusName(window), QStringLiteral("txtry0"));
    QCOMPARE(static_cast<QLabel*>(window.widget("lblmouse"))->text(), readout);
    QCOMPARE(driver.messages().size(), messages);
}

void ExportQtTest::keysRunTheCommandsFromAnyControl_data() {
    QTest::addColumn<bool>("calculated");
    QTest::addColumn<QString>("place");  // the control with the focus
    QTest::addColumn<int>("command");
    // A filtered box with its text selected (Ctrl+C would copy it, Ctrl+R beep), a
    // read-only result box, an option button and the plot itself.
    const char* const places[] = {"txtry0", "txtrfinal", "opt2", "Dibu"};
    for (const bool calculated : {true, false}) {
        for (const char* place : places) {
            for (const Command command : window::qt::kCommands) {
                const QString name =
                    QStringLiteral("Ctrl+Shift+%1 at %2 %3")
                        .arg(QChar(kKeys[static_cast<int>(command)]))
                        .arg(QLatin1String(place))
                        .arg(calculated ? "after a calculation" : "before any: nothing");
                QTest::newRow(qPrintable(name))
                    << calculated << QString::fromLatin1(place) << static_cast<int>(command);
            }
        }
    }
}

void ExportQtTest::keysRunTheCommandsFromAnyControl() {
    QFETCH(bool, calculated);
    QFETCH(QString, place);
    QFETCH(int, command);
    QTemporaryDir folder;
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    window::Form1& form = driver.form();
    run(driver, (calculated ? "click cmdcalcular\n" : "") + QStringLiteral("click ") + place);
    auto& txtry0 = form.c.txtry0;
    if (place == "txtry0") driver.selectAll(txtry0);
    const window::Selection selection = txtry0.sel;
    Asked asked;
    const QString file = folder.filePath(command == int(Command::SaveData) ? "d.csv" : "g.png");
    answerWith(window, asked,
               FileAnswer{file, command == int(Command::SaveData) ? FileKind::Csv : FileKind::Png});

    QTest::keyClick(QApplication::focusWidget(), kKeys[command],
                    Qt::ControlModifier | Qt::ShiftModifier);

    // Never a character for the box: nothing typed, copied or refused with a beep.
    QCOMPARE(QString::fromStdString(txtry0.Text), QStringLiteral("15"));
    QCOMPARE(txtry0.sel.start, selection.start);
    QCOMPARE(txtry0.sel.length, selection.length);
    QCOMPARE(driver.beeps(), 0);
    QCOMPARE(focusName(window), place);
    QVERIFY(driver.messages().empty());
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool copiesResults = calculated && command == int(Command::CopyResults);
    const bool copiesValues = calculated && command == int(Command::CopyValues);
    const bool copiesPlot = calculated && command == int(Command::CopyPlot);
    const bool saves =
        calculated && (command == int(Command::SaveData) || command == int(Command::SavePlot));
    const std::vector<calc::TableRow> values = form.cursor().table();
    QCOMPARE(clipboard->text(), copiesResults  ? QString::fromStdString(calc::resultsTable(form.c))
                                : copiesValues ? QString::fromStdString(calc::tableText(values))
                                               : QString());
    // A word processor pastes the same rows as a table.
    const QMimeData* mime = clipboard->mimeData();
    QCOMPARE(mime ? mime->html() : QString(),
             copiesResults  ? QString::fromStdString(calc::resultsHtml(form.c))
             : copiesValues ? QString::fromStdString(calc::tableHtml(values))
                            : QString());
    QCOMPARE(clipboard->image().size(), copiesPlot ? window.plotImage(1).size() : QImage().size());
    QCOMPARE(asked.questions.size(), std::size_t{saves ? 1u : 0u});
    QCOMPARE(QFile::exists(file), saves);
    if (saves && command == int(Command::SaveData)) QCOMPARE(readAll(file), bytes(form.dataCsv()));
    if (saves && command == int(Command::SavePlot))
        QCOMPARE(QImage(file).size(), window.plotImage(1).size());
}

void ExportQtTest::savingThroughTheMenuWritesTheFormsFile_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<FileKind>>("kinds");  // the filters the dialog offers
    QTest::addColumn<QString>("name");
    QTest::addColumn<FileKind>("kind");  // the filter chosen
    QTest::addColumn<int>("scale");      // of a PNG; 0 for the form's text
    const QList<FileKind> pictures{FileKind::Png, FileKind::Png2x, FileKind::Svg};
    const QList<FileKind> data{FileKind::Csv, FileKind::CsvIntl};
    QTest::newRow("the trajectory as CSV, Spanish form")
        << "Guardar datos…" << data << "datos.csv" << FileKind::Csv << 0;
    QTest::newRow("the trajectory as CSV, international form")
        << "Guardar datos…" << data << "datos.csv" << FileKind::CsvIntl << 0;
    QTest::newRow("the plot as PNG, as shown")
        << "Guardar gráfica…" << pictures << "grafica.png" << FileKind::Png << 1;
    QTest::newRow("the plot as PNG at twice its size")
        << "Guardar gráfica…" << pictures << "grafica.png" << FileKind::Png2x << 2;
    QTest::newRow("the plot as SVG")
        << "Guardar gráfica…" << pictures << "grafica.svg" << FileKind::Svg << 0;
    QTest::newRow("the name's own ending decides, whatever filter was chosen")
        << "Guardar gráfica…" << pictures << "grafica.svg" << FileKind::Png << 0;
}

void ExportQtTest::savingThroughTheMenuWritesTheFormsFile() {
    QFETCH(QString, item);
    QFETCH(QList<FileKind>, kinds);
    QFETCH(QString, name);
    QFETCH(FileKind, kind);
    QFETCH(int, scale);
    QTemporaryDir folder;
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "click cmdcalcular");
    Asked asked;
    const QString path = folder.filePath(name);
    answerWith(window, asked, FileAnswer{path, kind});
    QVERIFY(withPlotMenu(window, [&](QMenu& menu) { choose(menu, item); }));

    QCOMPARE(asked.questions.size(), std::size_t{1});
    QCOMPARE(QList<FileKind>(asked.questions[0].kinds.begin(), asked.questions[0].kinds.end()),
             kinds);
    // The one file, whole: nothing else is left in its folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    const QByteArray written = readAll(path);
    if (kind == FileKind::Csv || kind == FileKind::CsvIntl)
        QCOMPARE(written, bytes(driver.form().dataCsv(window::csvForm(kind))));
    if (name.endsWith(".svg")) QCOMPARE(written, bytes(driver.form().plotSvg()));
    if (scale > 0) {
        QImage image = QImage::fromData(written, "PNG").convertToFormat(QImage::Format_RGB32);
        const QImage expected = window.plotImage(scale).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), plotRegion().size() * scale * window.devicePixelRatio());
        image.setDevicePixelRatio(expected.devicePixelRatio());
        QCOMPARE(image, expected);
    }
    QVERIFY(driver.messages().empty());
    QCOMPARE(driver.form().focus(), &driver.form().c.cmdcalcular);
    QTRY_COMPARE(focusName(window), QStringLiteral("cmdcalcular"));
}

void ExportQtTest::fileDialogGivesTheKindOfItsFilter_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("filter");  // chosen in the dialog
    QTest::addColumn<QString>("typed");   // the name typed
    QTest::addColumn<QString>("file");    // the file written
    QTest::addColumn<int>("scale");       // of a PNG; 0 for the form's text
    QTest::newRow("data typed without an ending")
        << "Guardar datos…"
        << "Datos CSV en español, con punto y coma y coma decimal (*.csv)"
        << "datos"
        << "datos.csv" << 0;
    QTest::newRow("international data typed without an ending")
        << "Guardar datos…"
        << "Datos CSV internacionales, con coma y punto decimal (*.csv)"
        << "datos"
        << "datos.csv" << 0;
    QTest::newRow("PNG at twice the size typed without an ending")
        << "Guardar gráfica…"
        << "Imagen PNG al doble de tamaño (*.png)"
        << "grafica"
        << "grafica.png" << 2;
    QTest::newRow("SVG typed without an ending") << "Guardar gráfica…"
                                                 << "Dibujo SVG (*.svg)"
                                                 << "grafica"
                                                 << "grafica.svg" << 0;
}

void ExportQtTest::fileDialogGivesTheKindOfItsFilter() {
    QFETCH(QString, item);
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(int, scale);
    QTemporaryDir folder;
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    window.setAskFileName({});  // the window's own dialog
    run(driver, "click cmdcalcular");
    QStringList filters;
    QTimer whenOpen;
    // The name is typed in the dialog's name box, then the dialog is accepted on a later
    // tick, once the filter and the name have stayed: the dialog fills its folder's list
    // in the background, and on a busy machine that can put the suggested name back.
    int ticks = 0;
    QObject::connect(&whenOpen, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        if (filters.isEmpty()) {
            filters = dialog->nameFilters();
            dialog->setDirectory(folder.path());
        }
        const bool ready = dialog->selectedNameFilter() == filter && name->text() == typed;
        if (ready || ++ticks > 500) {
            whenOpen.stop();
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        if (dialog->selectedNameFilter() != filter) dialog->selectNameFilter(filter);
        if (name->text() != typed) name->setText(typed);
    });
    whenOpen.start(10);
    QVERIFY(withPlotMenu(window, [&](QMenu& menu) { choose(menu, item); }));

    QVERIFY(filters.contains(filter));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    const QByteArray written = readAll(folder.filePath(file));
    const auto form = filter.contains(QStringLiteral("internacionales"))
                          ? plot::CsvForm::International
                          : plot::CsvForm::Spanish;
    if (file.endsWith(".csv")) QCOMPARE(written, bytes(driver.form().dataCsv(form)));
    if (file.endsWith(".svg")) QCOMPARE(written, bytes(driver.form().plotSvg()));
    if (scale > 0)
        QCOMPARE(QImage::fromData(written, "PNG").size(),
                 plotRegion().size() * scale * window.devicePixelRatio());
}

void ExportQtTest::copiedPlotIsThePlotAsShown() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "click cmdcalcular");
    QVERIFY(withPlotMenu(window, [](QMenu& menu) { choose(menu, "Copiar gráfica"); }));
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QRect region = plotRegion();
    const QColor background = window.palette().color(QPalette::Window);
    // A label's own picture is transparent where the window shows through.
    const auto onBackground = [&](const QImage& image) {
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(background);
        QImage unscaled = image;
        unscaled.setDevicePixelRatio(1);
        QPainter(&out).drawImage(QPoint(0, 0), unscaled);
        return out;
    };
    const qreal ratio = window.devicePixelRatio();
    QCOMPARE(copied.size(), region.size() * ratio);
    // Where the box, an axis label and a unit stand, the picture is what the screen shows.
    const auto shownAt = [&](QWidget* widget) {
        const QRect at(widget->mapTo(&window, QPoint(0, 0)) - region.topLeft(), widget->size());
        QImage part = copied.copy(QRect(at.topLeft() * ratio, at.size() * ratio));
        part.setDevicePixelRatio(1);
        return part;
    };
    for (QWidget* widget : {window.inputWidget(window.form().c.Dibu), window.widget("lblx(13)"),
                            window.widget("Label23")}) {
        QCOMPARE(shownAt(widget), onBackground(widget->grab().toImage()));
    }
    // Nothing of the window beside the plot: where Borrar reaches into the region, the
    // picture is the bare background.
    const QRect borrar = QRect(window.widget("cmdborrar")->mapTo(&window, QPoint(0, 0)),
                               window.widget("cmdborrar")->size())
                             .intersected(region);
    QVERIFY(!borrar.isEmpty());
    const QImage under =
        copied.copy(QRect((borrar.topLeft() - region.topLeft()) * ratio, borrar.size() * ratio));
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x) QCOMPARE(under.pixel(x, y), background.rgb());
    // The focus indicator the box shows while it has the focus is not part of the plot.
    run(driver, "click Dibu");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), copied);
}

void ExportQtTest::pictureAtTwiceTheSizeIsTheWindowsAtTwiceTheRatio_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("the first calculation") << "click cmdcalcular";
    QTest::newRow("a fast flight") << "fill txtvinicial 300\nfill txtangulo 71\nclick cmdcalcular";
    QTest::newRow("a flight of 1E12 seconds, whose trace is a subset")
        << "fill txtvinicial 5658032638058\nclick cmdcalcular";
}

// The picture at twice the size is the window's own picture at twice the device
// pixel ratio, which this same test takes in a second run of this program with the
// window at that ratio: the curve is drawn at that resolution, not doubled.
void ExportQtTest::pictureAtTwiceTheSizeIsTheWindowsAtTwiceTheRatio() {
    QFETCH(QString, setup);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, setup);
    const QString out = qEnvironmentVariable("BALISTRA_PLOT_PICTURE_OUT");
    if (!out.isEmpty()) {  // the second run: the picture as the window shows it
        QVERIFY(window.plotImage(1).save(out, "PNG"));
        return;
    }
    const qreal ratio = window.devicePixelRatio();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shown.png"));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(2 * ratio));
    environment.insert(QStringLiteral("BALISTRA_PLOT_PICTURE_OUT"), path);
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("pictureAtTwiceTheSizeIsTheWindowsAtTwiceTheRatio:") +
                  QString::fromUtf8(QTest::currentDataTag())});
    QVERIFY(second.waitForFinished(-1));
    QCOMPARE(second.exitCode(), 0);
    QImage shown(path);
    QVERIFY(!shown.isNull());
    shown = shown.convertToFormat(QImage::Format_RGB32);

    QImage twice = window.plotImage(2).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(twice.size(), plotRegion().size() * 2 * ratio);
    twice.setDevicePixelRatio(shown.devicePixelRatio());
    QCOMPARE(twice, shown);

    // Its curve is not the picture as shown with each pixel doubled.
    QWidget* canvas = window.inputWidget(window.form().c.Dibu);
    const QRect at(canvas->mapTo(&window, QPoint(0, 0)) - plotRegion().topLeft(), canvas->size());
    QImage once = window.plotImage(1).convertToFormat(QImage::Format_RGB32);
    once.setDevicePixelRatio(1);
    const QImage doubled = once.scaled(once.size() * 2);
    const QRect curve(at.topLeft() * 2 * ratio, at.size() * 2 * ratio);
    twice.setDevicePixelRatio(1);
    QVERIFY(twice.copy(curve) != doubled.copy(curve));
    // The window still shows its own drawing.
    QImage onScreen = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    onScreen.setDevicePixelRatio(1);
    QCOMPARE(onScreen, once.copy(QRect(at.topLeft() * ratio, at.size() * ratio)));
}

void ExportQtTest::pictureIsTheSameAtEveryScale_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("200 %") << 2.0;
    QTest::newRow("300 %") << 3.0;
}

// A picture of the plot does not follow the window's scale: its size and its curve are
// those of the window at 100 %, as shown and at twice the size.
void ExportQtTest::pictureIsTheSameAtEveryScale() {
    QFETCH(double, scale);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "click cmdcalcular");
    QWidget* canvas = window.inputWidget(window.form().c.Dibu);
    const QRect at(canvas->mapTo(&window, QPoint(0, 0)) - plotRegion().topLeft(), canvas->size());
    const qreal ratio = window.devicePixelRatio();
    std::vector<QImage> at100;
    for (const int size : {1, 2})
        at100.push_back(window.plotImage(size).convertToFormat(QImage::Format_RGB32));
    window.setScale(scale);
    QCOMPARE(window.scale(), scale);
    for (const int size : {1, 2}) {
        QImage picture = window.plotImage(size).convertToFormat(QImage::Format_RGB32);
        const QImage& expected = at100[std::size_t(size - 1)];
        QCOMPARE(picture.size(), expected.size());
        const QRect curve(at.topLeft() * size * ratio, at.size() * size * ratio);
        QCOMPARE(picture.copy(curve), expected.copy(curve));
    }
}

void ExportQtTest::longSaveShowsAProgressDialogWhoseCancelLeavesNoFile() {
    QTemporaryDir folder;
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    // A flight of more than 3,000,000 points: its CSV is written in many pieces.
    run(driver, "fill txtvinicial 30000\nclick cmdcalcular\nclick txtry0");
    QVERIFY(window.form().hasPlot());
    Asked asked;
    answerWith(window, asked, FileAnswer{folder.filePath("datos.csv"), FileKind::Csv});
    window.setProgressDelay(std::chrono::milliseconds(0));

    // While the file is written: the dialog, the window painting behind it, and user
    // actions sent straight to the window's widgets past the dialog's modality.
    struct Watch : QObject {
        MainWindow* window = nullptr;
        QProgressDialog* dialog = nullptr;
        int paintsWhileBusy = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched == window && window->form().busy())
                ++paintsWhileBusy;
            if (event->type() == QEvent::Show && !dialog)
                dialog = qobject_cast<QProgressDialog*>(watched);
            return false;
        }
    } watch;
    watch.window = &window;
    qApp->installEventFilter(&watch);
    bool busy = false, painted = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer whenShown;
    QObject::connect(&whenShown, &QTimer::timeout, [&] {
        if (!watch.dialog) return;
        whenShown.stop();
        busy = window.form().busy();
        modality = watch.dialog->windowModality();
        window.update();
        QCoreApplication::processEvents();
        QTest::keyClick(window.widget("txtry0"), '7');
        QTest::mouseClick(window.widget("cmdborrar"), Qt::LeftButton);
        QTest::keyClick(window.widget("txtry0"), Qt::Key_D,
                        Qt::ControlModifier | Qt::ShiftModifier);
        painted = watch.paintsWhileBusy > 0;
        QPushButton* cancel = watch.dialog->findChild<QPushButton*>();
        QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    whenShown.start(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D,
                    Qt::ControlModifier | Qt::ShiftModifier);
    qApp->removeEventFilter(&watch);

    QVERIFY2(watch.dialog, "no progress dialog showed");
    QVERIFY(busy);
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY2(painted, "the window did not paint while the file was written");
    // The cancel leaves no file, not even a part, and says nothing.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(driver.messages().empty());
    QVERIFY(window.findChildren<QProgressDialog*>().isEmpty());
    // None of the user's actions reached the form, not even a second save.
    QCOMPARE(asked.questions.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(window.form().c.txtry0.Text), QStringLiteral("15"));
    QVERIFY(window.form().hasPlot());
    QVERIFY(!window.form().busy());
    QCOMPARE(window.form().focus(), &window.form().c.txtry0);
    // The control that had the focus keeps it once the dialog has closed, as after a
    // message, and a Tab moves it on.
    QTRY_COMPARE(focusName(window), QStringLiteral("txtry0"));
    run(driver, "tab");
    QVERIFY(window.form().focus() != &window.form().c.txtry0);
    QTRY_COMPARE(focusName(window), QString::fromStdString(window.form().focus()->fullName()));
}

void ExportQtTest::failedSaveShowsItsMessageOnce_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");  // in the test's folder
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("data over a folder")
        << "Guardar datos…"
        << "carpeta" << FileKind::Csv << "ese nombre es el de una carpeta";
    QTest::newRow("a picture in a folder that does not exist")
        << "Guardar gráfica…"
        << "no/grafica.png" << FileKind::Png << "la carpeta no existe";
}

void ExportQtTest::failedSaveShowsItsMessageOnce() {
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(FileKind, kind);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("carpeta"));
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "click cmdcalcular");
    Asked asked;
    const QString path = folder.filePath(name);
    answerWith(window, asked, FileAnswer{path, kind});
    QVERIFY(withPlotMenu(window, [&](QMenu& menu) { choose(menu, item); }));

    QCOMPARE(driver.messages(), std::vector<std::string>{("Error|No se pudo guardar el archivo «" +
                                                          path + "».\r\nMotivo: " + reason + ".")
                                                             .toStdString()});
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"carpeta"});
    QVERIFY(QDir(folder.filePath("carpeta")).isEmpty());
    QVERIFY(window.findChildren<QProgressDialog*>().isEmpty());
    QVERIFY(!window.form().busy());
    QTRY_COMPARE(focusName(window), QStringLiteral("cmdcalcular"));
}

// "Guardar lanzamiento…" (Ctrl+Shift+X) writes the launch of the window into the file
// its dialog gives; "Abrir lanzamiento…" (Ctrl+Shift+L) in another window takes it
// whole and calculates; each dialog then offers the file of the launch.
void ExportQtTest::launchGoesThroughItsDialogsAndKeys() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("clase.balistra"));
    std::string launch;
    {
        formscript::QtDriver driver;
        MainWindow& window = driver.window();
        Asked asked;
        answerWith(window, asked, FileAnswer{file, FileKind::Launch});
        run(driver,
            "fill txtry0 7\nclick optb\nfill txtsin 0,6\nfill txtcos 0,8\nclick cmdcalcular\nclick "
            "txtrx0");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X,
                        Qt::ControlModifier | Qt::ShiftModifier);
        launch = driver.form().launchText();
        QCOMPARE(readAll(file), bytes(launch + "\n"));
        QCOMPARE(asked.questions.size(), std::size_t{1});
        QCOMPARE(asked.questions[0].title, QStringLiteral("Guardar lanzamiento"));
        QCOMPARE(asked.questions[0].suggestedName, QStringLiteral("lanzamiento.balistra"));
        QCOMPARE(asked.questions[0].kinds, std::vector<FileKind>{FileKind::Launch});
        QVERIFY(!asked.questions[0].opening);
        QCOMPARE(driver.messages().size(), std::size_t{0});
    }
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    Asked asked;
    answerWith(window, asked, FileAnswer{file, FileKind::Launch});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(driver.form().launchText(), launch);
    QCOMPARE(text(window, "txtsin"), QStringLiteral("0,6"));
    QVERIFY(!text(window, "txtvuelo").isEmpty());  // calculated
    QCOMPARE(focusName(window), QStringLiteral("txtrx0"));
    window.action(window::LaunchCommand::Save)->trigger();
    QCOMPARE(asked.questions.size(), std::size_t{2});
    QVERIFY(asked.questions[0].opening);
    QCOMPARE(asked.questions[0].title, QStringLiteral("Abrir lanzamiento"));
    QCOMPARE(asked.questions[1].suggestedName, QStringLiteral("clase.balistra"));
    QCOMPARE(driver.messages().size(), std::size_t{0});
}

QTEST_MAIN(ExportQtTest)
#include "export_qt_test.moc"
