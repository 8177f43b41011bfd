#pragma once
// Reads an exported workbook or CSV file back with a real reader: openpyxl and Python's csv module, run by the
// system's Python on tests/documents/read_table.py. The test target defines TABLE_READER (the script) and
// TABLE_PYTHON (the interpreter the Debian package python3-openpyxl serves).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace table_reader {

// What the script found; an empty object (and a test failure) when it could not read the file.
inline QJsonObject read(const QString& kind, const QString& path) {
    QProcess python;
    python.start(QStringLiteral(TABLE_PYTHON), {QStringLiteral(TABLE_READER), kind, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << "the reader failed:" << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The cells of a workbook read by read(), by their names ("B5").
inline QHash<QString, QJsonObject> cells(const QJsonObject& book) {
    QHash<QString, QJsonObject> out;
    for (const QJsonValue& cell : book.value(QStringLiteral("cells")).toArray())
        out.insert(cell.toObject().value(QStringLiteral("cell")).toString(), cell.toObject());
    return out;
}

} // namespace table_reader
