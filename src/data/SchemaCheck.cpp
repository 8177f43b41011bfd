#include "data/SchemaCheck.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Statement.h"

#include <QSet>
#include <sqlite3.h>

namespace schema {
namespace {

using Kind = DbError::Kind;

DbError refused(const QString& reason) {
    return {Kind::NotOurs, reason};
}

QString columnText(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The engine's own white space: any other space character is part of a name to it.
bool engineSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool wordChar(QChar c) {
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'_' || c == u'$';
}

QString latinUpper(QString s) {
    for (QChar& c : s)
        if (c.unicode() < 0x80) c = c.toUpper();
    return s;
}

struct SchemaRow {
    QString type, name, table, sql;
    bool hasSql = false;
};

class Checker {
public:
    explicit Checker(sqlite3* db) : db_(db) {}

    DbError run() {
        std::vector<SchemaRow> rows;
        if (!readSchema(&rows)) return failure_;
        // A trigger or a view would run the author's SQL on the program's own writes and reads, whatever the tables.
        for (const SchemaRow& r : rows)
            if (r.type == QLatin1String("trigger"))
                return refused(QStringLiteral("в файле есть триггер, а в базе данных Kamora их нет."));
        for (const SchemaRow& r : rows)
            if (r.type == QLatin1String("view"))
                return refused(QStringLiteral("в файле есть представление, а в базе данных Kamora их нет."));
        QSet<QString> seen;
        for (const SchemaRow& r : rows) {
            if (r.type != QLatin1String("table")) continue;
            if (DbError e = checkTable(r)) return e;
            seen.insert(r.name);
        }
        for (const Table& t : tables())
            if (!seen.contains(t.name)) return refused(QStringLiteral("в базе данных нет таблицы «%1».").arg(t.name));
        for (const SchemaRow& r : rows) {
            if (r.type == QLatin1String("table")) continue;
            if (r.type != QLatin1String("index"))
                return refused(QStringLiteral("файл содержит объекты, которых нет в базе данных Kamora."));
            if (DbError e = checkIndex(r)) return e;
        }
        return {};
    }

private:
    bool readSchema(std::vector<SchemaRow>* rows) {
        Statement st(db_, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
        int rc = st.code();
        while (rc == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            SchemaRow r{columnText(st.get(), 0), columnText(st.get(), 1), columnText(st.get(), 2),
                        columnText(st.get(), 3), sqlite3_column_type(st.get(), 3) != SQLITE_NULL};
            rows->push_back(std::move(r));
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_DONE) return true;
        failure_ = engineFailure(rc);
        return false;
    }

    DbError engineFailure(int rc) const { return Database::openError(db_, rc); }

    // A table of the template's name defined word for word as the template defines it. The engine's own table of
    // the keys it gave comes with every file of the template, and is the engine's alone to define.
    DbError checkTable(const SchemaRow& r) {
        if (r.name == QLatin1String("sqlite_sequence")) {
            if (r.hasSql && sqlWords(r.sql) == sqlWords(QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)")))
                return {};
            return refused(QStringLiteral("таблица «sqlite_sequence» устроена не так, как в базе данных Kamora."));
        }
        const Table* t = nullptr;
        for (const Table& known : tables())
            if (known.name == r.name) t = &known;
        // The name is the author's to choose, so it is not repeated to the user.
        if (!t) return refused(QStringLiteral("в файле есть таблица, которой нет в базе данных Kamora."));
        if (r.hasSql && sqlWords(r.sql) == sqlWords(createTable(*t))) return {};
        // The fields the engine lists, hidden and generated ones too, tell the more telling of the two reasons.
        QStringList names;
        if (fieldNames(t->name, &names) && names.size() != qsizetype(t->fields.size()))
            return refused(QStringLiteral("поля таблицы «%1» не те, что нужны программе.").arg(t->name));
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] != t->fields[size_t(i)].name)
                return refused(QStringLiteral("поля таблицы «%1» не те, что нужны программе.").arg(t->name));
        return refused(QStringLiteral("таблица «%1» устроена не так, как в базе данных Kamora.").arg(t->name));
    }

    bool fieldNames(const QString& table, QStringList* names) {
        Statement st(db_, ("PRAGMA table_xinfo(" + quotedName(table) + ")").toUtf8());
        int rc = st.code();
        while (rc == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            *names << columnText(st.get(), 1);
            rc = SQLITE_OK;
        }
        return rc == SQLITE_DONE;
    }

    // Only a plain index is taken: on fields of one of our tables, compared as stored. A unique one refuses rows the
    // template takes, a partial one or one on an expression runs the author's SQL on every write, and a collation
    // the program does not know makes the table unwritable. The template's own indexes are plain ones; another
    // plain index (one a user added in another tool to speed up a search) changes no result.
    DbError checkIndex(const SchemaRow& r) {
        const DbError unknown = refused(
            QStringLiteral("в файле есть индекс таблицы «%1», которого нет в базе данных Kamora.").arg(r.table));
        if (!r.hasSql || !table(r.table)) return unknown;
        Statement list(db_, ("PRAGMA index_list(" + quotedName(r.table) + ")").toUtf8());
        int rc = list.code();
        bool plain = false;
        while (rc == SQLITE_OK && (rc = sqlite3_step(list.get())) == SQLITE_ROW) {
            rc = SQLITE_OK;
            if (columnText(list.get(), 1) != r.name) continue;
            plain = sqlite3_column_int(list.get(), 2) == 0 && columnText(list.get(), 3) == QLatin1String("c") &&
                    sqlite3_column_int(list.get(), 4) == 0;
        }
        if (rc != SQLITE_DONE) return engineFailure(rc);
        if (!plain) return unknown;
        Statement info(db_, ("PRAGMA index_xinfo(" + quotedName(r.name) + ")").toUtf8());
        rc = info.code();
        while (rc == SQLITE_OK && (rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            rc = SQLITE_OK;
            const bool key = sqlite3_column_int(info.get(), 5) != 0;
            // cid -2 is an expression; -1 the row id, which a plain index may name by its key field.
            if (key && (sqlite3_column_int(info.get(), 1) < -1 || columnText(info.get(), 4) != QLatin1String("BINARY")))
                return unknown;
        }
        if (rc != SQLITE_DONE) return engineFailure(rc);
        return {};
    }

    sqlite3* db_;
    DbError failure_;
};

} // namespace

QStringList sqlWords(const QString& sql) {
    QStringList out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (engineSpace(c)) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'"' || c == u'`' || c == u'[' || c == u'\'') {
            // A name in quotes of any kind is the same name; a string literal stays marked as one by a character
            // no name can hold.
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString word = c == u'\'' ? QString(QChar(0)) : QString();
            for (++i; i < n; ++i) {
                if (sql[i] != close) {
                    word += sql[i];
                } else if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                    word += close;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            out << (c == u'\'' ? word : latinUpper(word));
        } else if (wordChar(c)) {
            const qsizetype from = i;
            while (i < n && wordChar(sql[i]))
                ++i;
            out << latinUpper(sql.mid(from, i - from));
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

DbError checkFile(sqlite3* db) {
    return Checker(db).run();
}

} // namespace schema
