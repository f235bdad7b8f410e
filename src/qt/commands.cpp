// The window's menus and dialogs: the box menu, the plot menu and its commands, the
// file and progress dialogs, and the plot as a picture.
#include "qt/mainwindow.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#include "plot/export.h"
#include "qt/convert.h"
#include "qt/keys.h"
#include "qt/plotbox.h"

namespace window::qt {

namespace {

// The file dialog's filter of a kind of file, and the ending it gives a name.
QString filter(FileKind kind) {
    const FileType& type = fileType(kind);
    return qs(type.description) + QStringLiteral(" (*.") + qs(type.ending) + QLatin1Char(')');
}

QString ending(FileKind kind) {
    return qs(fileType(kind).ending);
}

// A command's question, as the form's table has it.
FileQuestion question(const window::FileQuestion& q) {
    return {qs(q.title), {q.kinds.begin(), q.kinds.end()}, qs(q.suggestedName)};
}
FileQuestion question(Command command) {
    return question(*fileQuestion(command));
}

}  // namespace

void MainWindow::boxMenu(TextBox& box, const QPoint& globalPos) {
    // The form says what the menu offers and does; what it puts into a box comes with
    // no key press.
    QMenu menu(this);
    QHash<QAction*, EditCommand> commands;
    for (const EditCommand command : kEditCommands) {
        if (separatorBefore(command)) menu.addSeparator();
        QAction* action = menu.addAction(qs(caption(command)));
        action->setEnabled(form_.canEdit(box, command));
        commands.insert(action, command);
    }
    QAction* chosen = menu.exec(globalPos);
    if (commands.contains(chosen)) act([&] { form_.edit(box, commands.value(chosen)); });
}

void MainWindow::focusMenu() {
    Control* focus = form_.focus();
    QWidget* input = focus ? inputWidget(*focus) : nullptr;
    if (!input) return;
    if (focus->kind == Kind::TextBox) {
        // At the caret, as a keyboard's menu opens.
        const QRect caret =
            static_cast<QLineEdit*>(input)->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        boxMenu(static_cast<TextBox&>(*focus), input->mapToGlobal(caret.bottomLeft()));
    } else if (focus->kind == Kind::PictureBox) {
        plotMenu(input->mapToGlobal(input->rect().center()));
    }
}

void MainWindow::buildCommands() {
    for (const Command command : kCommands) {
        auto* action = new QAction(qs(caption(command)), this);
        // The menu lists the key. The action belongs to no widget of the window, so Qt
        // does not take the key for it: the key press comes to the event filter, from
        // whichever control has the focus, as every other key does.
        action->setShortcut(QKeySequence(commandKey(command)));
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
        commands_[static_cast<std::size_t>(command)] = action;
    }
    for (const LaunchCommand command : kLaunchCommands) {
        auto* action = new QAction(qs(caption(command)), this);
        action->setShortcut(QKeySequence(commandKey(command)));
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
        launchCommands_[static_cast<std::size_t>(command)] = action;
    }
}

QAction* MainWindow::action(Command command) const {
    return commands_[static_cast<std::size_t>(command)];
}

QAction* MainWindow::action(LaunchCommand command) const {
    return launchCommands_[static_cast<std::size_t>(command)];
}

void MainWindow::run(LaunchCommand command) {
    if (form_.busy()) return;
    FileQuestion asked = question(fileQuestion(command));
    asked.opening = command == LaunchCommand::Open;
    // The launch file opened or saved last is the one the dialog offers.
    if (!launchFile_.isEmpty()) {
        asked.suggestedName = QFileInfo(launchFile_).fileName();
        lastFolder_ = QFileInfo(launchFile_).absolutePath();
    }
    const std::optional<FileAnswer> answer = askFileName(asked);
    if (!answer) return;
    launchFile_ = answer->path;
    const std::string path = QFile::encodeName(answer->path).toStdString();
    if (command == LaunchCommand::Open)
        act([&] { form_.openLaunchFile(path); });
    else
        act([&] { form_.saveLaunch(path); });
}

void MainWindow::openLaunchFile(const QString& path) {
    launchFile_ = QFileInfo(path).absoluteFilePath();
    act([&] { form_.openLaunchFile(QFile::encodeName(path).toStdString()); });
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Only the bare background gets here: every control's menu is its own.
    QMenu menu(this);
    for (const LaunchCommand command : kLaunchCommands) menu.addAction(action(command));
    menu.exec(event->globalPos());
    if (isVisible()) activateWindow();
    event->accept();
}

bool MainWindow::offered(Command command) const {
    return form_.offers(command);
}

void MainWindow::syncCommands() {
    for (const Command command : kCommands) {
        const bool on = offered(command);
        if (action(command)->isEnabled() != on) action(command)->setEnabled(on);
    }
}

void MainWindow::plotMenu(const QPoint& globalPos) {
    // A right click on the plot is no click: the focus stays where it is.
    syncCommands();
    if (!form_.opensPlotMenu()) return;
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("Gráfica"));
    for (const Command command : kCommands) {
        if (separatorBefore(command)) menu.addSeparator();
        menu.addAction(action(command));
    }
    menu.exec(globalPos);
    // The window takes the activation back from its menu (and from a dialog that the
    // command opened); the focus in it has not moved.
    if (isVisible()) activateWindow();
}

void MainWindow::run(Command command) {
    if (form_.busy() || !offered(command)) return;
    const auto path = [](const FileAnswer& answer) {
        return QFile::encodeName(answer.path).toStdString();
    };
    switch (command) {
        case Command::CopyPlot:
            QGuiApplication::clipboard()->setImage(plotImage(1));
            return;
        case Command::CopyResults:
            act([&] { form_.copyResults(); });
            return;
        case Command::CopyValues:
            act([&] { form_.copyValues(); });
            return;
        case Command::SaveData: {
            const std::optional<FileAnswer> answer = askFileName(question(command));
            if (answer) act([&] { form_.saveData(path(*answer), csvForm(answer->kind)); });
            break;
        }
        case Command::SavePlot: {
            const std::optional<FileAnswer> answer = askFileName(question(command));
            if (answer)
                act([&] {
                    form_.savePlot(path(*answer), std::max(1, fileType(answer->kind).scale));
                });
            break;
        }
    }
    if (progress_) {
        progress_.reset();
        // The window takes the activation back from the closed progress dialog, as after a
        // message; the focus in it has not moved.
        if (isVisible()) activateWindow();
    }
}

std::optional<FileAnswer> MainWindow::askFileName(const FileQuestion& question) {
    return askFileName_ ? askFileName_(question) : fileDialog(question);
}

std::optional<FileAnswer> MainWindow::fileDialog(const FileQuestion& question) {
    QStringList filters;
    for (const FileKind kind : question.kinds) filters << filter(kind);
    if (lastFolder_.isEmpty())
        lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString chosen = filters.value(0);
    if (question.opening) {
        filters << QStringLiteral("Todos los archivos (*)");
        const QString path = QFileDialog::getOpenFileName(
            this, question.title, QDir(lastFolder_).filePath(question.suggestedName),
            filters.join(QStringLiteral(";;")), &chosen);
        if (path.isEmpty()) return std::nullopt;
        lastFolder_ = QFileInfo(path).absolutePath();
        return FileAnswer{path, question.kinds.front()};
    }
    QString path = QFileDialog::getSaveFileName(this, question.title,
                                                QDir(lastFolder_).filePath(question.suggestedName),
                                                filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty()) return std::nullopt;
    const FileKind kind =
        question.kinds[static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(chosen)))];
    // A name typed without an ending takes the chosen filter's.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + ending(kind);
    lastFolder_ = QFileInfo(path).absolutePath();
    return FileAnswer{path, kind};
}

QImage MainWindow::plotImage(int scale) {
    // The picture is the same at every scale of the window: the plot region at 100 %,
    // `scale` times the screen's ratio. The window's widgets, placed at its scale, are
    // painted into it scaled back to 100 %.
    const layout::PixelRect r = plot::plotRegion();
    const layout::PixelRect shown = layout::scaled(r, scale_);
    const QRect region =
        QRect(shown.left, shown.top, shown.width, shown.height).translated(origin_);
    const qreal ratio = scale * devicePixelRatioF();
    QImage image((QSizeF(r.width, r.height) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(QPalette::Window));
    // Only what belongs to the plot, painted as the window paints it: the ticks on the
    // background, the labels beneath the box, then the box (its border without the
    // focus indicator it shows while it has the focus, and the drawing).
    QPainter painter(&image);
    painter.scale(1 / scale_, 1 / scale_);
    painter.translate(-region.topLeft());
    const QColor ink = palette().color(QPalette::WindowText);
    for (const layout::Item& item : layout::items())
        if (item.kind == Kind::Line && plot::partOfPlot(item)) painter.fillRect(placed(item), ink);
    for (const bool labels : {true, false}) {
        for (const Entry& entry : entries_) {
            if (!plot::partOfPlot(*entry.item) || (entry.control->kind == Kind::Label) != labels)
                continue;
            const QPoint at = entry.widget->mapTo(this, QPoint(0, 0));
            if (entry.control->kind != Kind::PictureBox) {
                entry.widget->render(&painter, at, QRegion(), QWidget::DrawChildren);
                continue;
            }
            auto* box = static_cast<PlotBox*>(entry.widget);
            painter.save();
            painter.translate(at);
            box->drawBorder(&painter);
            painter.restore();
            // The curve at the picture's resolution, drawn as a screen at that ratio
            // draws it, where the surface keeps no raster at it.
            PlotCanvas* canvas = box->canvas();
            const std::optional<plot::Surface> redrawn = form_.plotAtRatio(ratio);
            canvas->showDrawing(redrawn ? *redrawn : form_.dibu, ratio);
            canvas->setMarkShown(false);  // the cursor's marker is the screen's only
            canvas->render(&painter, canvas->mapTo(this, QPoint(0, 0)));
            canvas->setMarkShown(true);
            canvas->setDrawing(form_.dibu);
        }
    }
    painter.end();
    return image;
}

bool MainWindow::progress(std::uint64_t done, std::uint64_t total) {
    constexpr int kSteps = 1000;
    if (!progress_) {
        progress_ = std::make_unique<QProgressDialog>(
            QStringLiteral("Guardando los datos de la trayectoria…"), QStringLiteral("Cancelar"), 0,
            kSteps, this);
        progress_->setWindowTitle(QStringLiteral("Guardar datos"));
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
        progress_->setMinimumDuration(static_cast<int>(progressDelay_.count()));
        progress_->setValue(0);
    }
    const std::uint64_t step = total == 0 ? kSteps : std::min(done, total) * kSteps / total;
    progress_->setValue(static_cast<int>(step));
    // The window paints, the dialog shows once the delay is over, and its cancel can be
    // pressed; the event filter keeps every other user action from the form, which is
    // busy.
    QCoreApplication::processEvents();
    return !progress_->wasCanceled();
}

std::string MainWindow::plotPng(int scale) {
    if (scale < 1) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!plotImage(scale).save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

}  // namespace window::qt
