// The checks of opening on any bytes as a file: refused with a message and the file left as it was, or opened with
// the tables of the program's own schema. Never a crash.
#include "FuzzInput.h"
#include "data/Database.h"
#include "data/Statement.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {
QTemporaryDir* dir = nullptr;
QStringList templateTables;

QString latinUpper(QString s) {
    for (QChar& c : s)
        if (c.unicode() < 0x80) c = c.toUpper();
    return s;
}

QString columnText(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

// The tables as the engine reads them: each field's name, declared type, default, NOT NULL and key. Names and type
// words are compared without regard to Latin case, as the engine compares them; how the statement that made a table is
// spaced or quoted is no part of its structure. Tables are taken in the order of their names' text: a name the
// catalogue holds as bytes rather than text is the same name to the engine, but sorts after every text.
QStringList tablesOf(sqlite3* db) {
    QStringList names;
    {
        Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (st && sqlite3_step(st.get()) == SQLITE_ROW)
            names << columnText(st.get(), 0);
    }
    names.sort();
    QStringList out;
    for (const QString& name : names) {
        QString table = latinUpper(name) + QLatin1Char(':');
        Statement st(db,
                     ("PRAGMA table_xinfo(\"" + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + "\")")
                         .toUtf8());
        while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
            for (int i : {1, 2})
                table += latinUpper(columnText(st.get(), i)) + QLatin1Char('|');
            table += (sqlite3_column_type(st.get(), 4) == SQLITE_NULL ? QStringLiteral("-") : columnText(st.get(), 4)) +
                     QLatin1Char('|');
            for (int i : {3, 5, 6})
                table += QString::number(sqlite3_column_int(st.get(), i)) + QLatin1Char('|');
            table += QLatin1Char(';');
        }
        out << table;
    }
    return out;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    dir = new QTemporaryDir;
    Database::setBusyTimeout(0);
    Database made;
    if (!made.create(dir->filePath("template.hbd"))) abort();
    templateTables = tablesOf(made.handle());
    if (templateTables.isEmpty()) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = dir->filePath("input.hbd");
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    const QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size()) abort();
    }
    Database db;
    if (db.open(path)) {
        FUZZ_CHECK(tablesOf(db.handle()) == templateTables, "a file of other tables accepted");
    } else {
        FUZZ_CHECK(!db.openFailureMessage().isEmpty(), "refused without a word");
        FUZZ_CHECK(bytesOf(path) == image, "a refused file was written");
    }
    return 0;
}
