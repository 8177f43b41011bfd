/*
 * Lets the user export a table to a file. exportTable asks for the path, writes the file through
 * writeExcel or writeCsv, and shows a progress window only for long tables. It then reports a
 * failure or offers to open the file. tableOfList gives a Table that reads a ListView's chosen
 * columns on demand. addExportButtons puts two buttons in a dialog, and each one asks its make
 * callback for a Table and passes it to exportTable.
 */
#include "documents/ExportCommand.h"

#include "controls/ListView.h"
#include "controls/Modal.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace table_export {

namespace {

// Below this many rows the file is written before a progress window would be worth showing.
constexpr int rowsWorthProgress = 5000;

// A title as a file name: the characters no file name may hold become spaces.
QString fileStem(const QString& title) {
    // "Продажи: март" becomes "Продажи март" once the colon is a space and spaces are collapsed. A
    // title of nothing but such characters gives "Экспорт".
    QString stem = title;
    for (QChar& c : stem)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = u' ';
    stem = stem.simplified();
    return stem.isEmpty() ? QStringLiteral("Экспорт") : stem;
}

} // namespace

QString exportTable(QWidget* parent, const Table& table, Format format) {
    const bool excel = format == Format::Excel;
    const QString suffix = excel ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    const QString title = excel ? QStringLiteral("Экспорт в Excel") : QStringLiteral("Экспорт в CSV");
    QString path = Modal::saveDocument(
        parent, title, excel ? QStringLiteral("Книга Excel (*.xlsx)") : QStringLiteral("Текст CSV (*.csv)"),
        fileStem(table.title) + suffix);
    if (path.isEmpty()) return {};
    // The suffix is compared case-insensitively, so "отчет.XLSX" is kept as typed.
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;

    Progress progress;
    std::unique_ptr<QProgressDialog> window;
    // Smaller tables get an empty progress callback, and the writers then report nothing.
    if (table.rowCount >= rowsWorthProgress) {
        window = std::make_unique<QProgressDialog>(QStringLiteral("Запись файла %1…").arg(QFileInfo(path).fileName()),
                                                   QStringLiteral("Отмена"), 0, table.rowCount, parent);
        window->setWindowTitle(title);
        window->setWindowModality(Qt::WindowModal);
        // Even a long write shows no window if it finishes within 500 ms.
        window->setMinimumDuration(500);
        // Captures window by reference. The window lives until the reset after the write, so the
        // callback is never called without it.
        progress = [&window](qint64 done, qint64) {
            window->setValue(int(done));
            return !window->wasCanceled();
        };
    }
    const Result result = excel ? writeExcel(table, path, progress) : writeCsv(table, path, progress);
    // The progress window is closed before any message box appears over the parent.
    window.reset();
    // A cancel was the user's own choice, so nothing is shown.
    if (result.status == Result::Cancelled) return {};
    if (result.status == Result::Failed) {
        Modal::message(parent, result.error, title, QMessageBox::Critical);
        return {};
    }
    const auto answer =
        Modal::message(parent, QStringLiteral("Файл \"%1\" сохранен.\nОткрыть его?").arg(QFileInfo(path).fileName()),
                       title, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The offer is also declined when the desktop finds no program for the file. The path is still
    // returned, because the file was written.
    if (answer == QMessageBox::Yes && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Modal::message(parent, QStringLiteral("Не найдена программа, которая открывает такие файлы."), title,
                       QMessageBox::Warning);
    return path;
}

Table tableOfList(const ListView& list, const std::vector<std::pair<int, Kind>>& columns) {
    Table table;
    std::vector<int> shown;
    for (const auto& [col, kind] : columns) {
        table.columns.push_back({list.columnCaption(col), kind});
        shown.push_back(col);
    }
    table.rowCount = list.rowCount();
    // shown is copied into the callback while the list is only referenced, which is why the list
    // must outlive the export.
    table.cell = [&list, shown](int row, int col) { return list.text(row, shown[col]); };
    return table;
}

void addExportButtons(QWidget* dialog, QBoxLayout* row, const std::function<std::optional<Table>()>& make) {
    const std::pair<Format, const char*> buttons[] = {{Format::Excel, "cmdExcel"}, {Format::Csv, "cmdCsv"}};
    // With three widgets in the row the buttons go in at 1; with fewer than two they go first.
    int at = std::max(0, row->count() - 2); // before the dialog's own two buttons
    for (const auto& [format, name] : buttons) {
        auto* button =
            new QPushButton(format == Format::Excel ? QStringLiteral("Excel...") : QStringLiteral("CSV..."), dialog);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(format == Format::Excel ? QStringLiteral("Экспорт в Excel")
                                                   : QStringLiteral("Экспорт в CSV"));
        button->setAutoDefault(false);
        row->insertWidget(at++, button);
        // The structured binding is captured through format = format because C++17 lambdas cannot
        // capture bindings directly.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, make, format = format] {
            if (const std::optional<Table> table = make()) exportTable(dialog, *table, format);
        });
    }
}

} // namespace table_export
