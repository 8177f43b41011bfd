#pragma once
// A record set: rows of a table or of an SQL text of the program's dialect, with a current row, fields read and
// written by 0-based position. Every failure leaves the set as it was and returns false; reads of a missing row or
// field give an empty value.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class Database;

class Recordset {
public:
    Recordset() = default;
    Recordset(Database& db, const QString& source) { open(db, source); }

    // Runs the query or opens the table; the first row is current. False (and no rows) when it fails.
    bool open(Database& db, const QString& source);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    int rowCount() const { return int(rowids_.size()); }
    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int field) const;

    int position() const { return pos_; }
    bool goTo(int n);
    bool moveFirst() { return goTo(0); }
    bool moveLast() { return goTo(rowCount() - 1); }
    bool moveNext();
    bool atEnd() const { return pos_ < 0 || pos_ >= rowCount(); }

    // The field of the current row (or of the row being added or edited).
    QString text(int field) const;   // "" for an empty value; dates dd.MM.yyyy; numbers in plain form
    QVariant value(int field) const; // double, qlonglong, QDate or QString; invalid when empty
    double number(int field) const;  // 0 when empty or no number
    QDate date(int field) const;
    bool isNull(int field) const {
        const QVariant* c = cell(field);
        return !c || !c->isValid();
    }

    // The key field already holds the new key: above every key the table holds or has given, and above keyAbove (the
    // largest key rows of another table point to, which the new row must not take over).
    bool addNew(qlonglong keyAbove = 0);
    bool edit();
    bool setField(int field, const QString& text); // converted to the field's kind; false when it does not convert
    bool setNull(int field);
    bool update(); // stores the row started by addNew or edit
    void cancelUpdate();
    bool remove(); // deletes the current row

    bool editable() const { return !table_.isEmpty(); }
    QString table() const { return table_; }

private:
    enum class Mode { None, Adding, Editing };
    const QVariant* cell(int field) const;
    int kindOf(int field) const;
    // The server's side: rows read at once like the file's, addressed by the table's key (or the row column of a
    // table without one) where the file has row ids.
    bool openOnServer(Database& db, const QString& source);
    bool keyOnServer(qlonglong keyAbove, qlonglong* key);
    bool writeOnServer(const QString& sql, const std::vector<int>& fields, qint64* address);

    Database* db_ = nullptr;
    QString table_;
    std::vector<QString> names_;  // field names as the query gives them
    std::vector<int> tableField_; // position of each field in its table, -1 when it is no plain table field
    std::vector<int> kinds_;      // schema kind of each field, -1 when unknown
    int keyField_ = -1;
    QList<QVariant> cells_; // rows one after another, fieldCount() cells each; grows without copying
    std::vector<qint64> rowids_;
    int pos_ = -1;
    Mode mode_ = Mode::None;
    std::vector<QVariant> buffer_;
    std::vector<bool> touched_;
};
