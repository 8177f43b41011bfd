#pragma once
// The design the document dialogs share: single-line fields that open filled from the order and the own firm and
// may be corrected before printing, read-only money fields, the VAT rate box "НДС: … %", "Печать" and "Отмена",
// and the table rows kept aside for the data file. The order comes from the main window's list or from the order
// dialog the document was opened from. A new rate left in the rate box is stored for every document and loads the
// dialog again: the fields that loading fills are filled anew, the others keep their text.
//
// Each field carries its data file key as its object name ("#продавец_название").

#include "controls/MarkerDialog.h"
#include "data/OwnRecords.h"
#include "documents/DocumentRows.h"
#include "documents/MergeTemplate.h"

#include <QMap>
#include <functional>
#include <variant>

class Database;
class QFormLayout;
class QLineEdit;
class Workspace;

namespace documents {

class OrderSource;
class VatRateBox;

// The order as the main window's list shows it: the key in the hidden column and the columns a document reads.
struct ListOrder {
    qlonglong id = 0;
    QString number;
    QString date;
    QString counterparty;
    QString discount; // sales only
};

// Where a document's order comes from: the order dialog it was opened from, or the main window's list.
using DocumentOrder = std::variant<std::reference_wrapper<const OrderSource>, ListOrder>;

class DocumentDialog : public MarkerDialog {
    Q_OBJECT
public:
    // Fills the dialog from its source; false when the order of the list is no longer in the database.
    bool load();

    QString field(const QString& key) const;
    void setField(const QString& key, const QString& text);
    QString rateText() const;
    const QList<QStringList>& rows() const { return rows_; }

    // What "Печать" writes into the data file, the currency read afresh.
    virtual DocumentData documentData() const = 0;
    virtual QString templateName() const = 0;

protected:
    DocumentDialog(Workspace& ws, const DocumentOrder& order, const QString& caption, QWidget* owner);

    bool fromOrderDialog() const { return std::holds_alternative<std::reference_wrapper<const OrderSource>>(order_); }
    Database& db() const { return db_; }
    // The order dialog's order, or the list's order: whichever the dialog was opened with.
    const OrderSource& source() const { return std::get<std::reference_wrapper<const OrderSource>>(order_); }
    const ListOrder& listOrder() const { return std::get<ListOrder>(order_); }

    // Building: a labelled row of the form, a field under its key, the title field, and at the end the rate box and
    // the buttons under the form.
    QFormLayout* form() const { return form_; }
    QLineEdit* makeField(const QString& key, bool editable = true, int width = 0);
    void addRow(const QString& label, QWidget* field, bool bold = false);
    void addRow(const QString& label, QWidget* first, const QString& secondLabel, QWidget* second, bool bold = false);
    QLineEdit* addField(const QString& label, const QString& key, bool bold = false, bool editable = true);
    QLineEdit* addTitle();
    void finishLayout();

    // "Накладная № 5 от 01.04.2026".
    void setTitle(const QString& prefix, const QString& number, const QString& date);
    void setRows(const QList<QStringList>& rows) { rows_ = rows; }
    // The lines of the order dialog, as the documents compute with them.
    std::vector<DocumentLine> sourceDocumentLines(bool withOrigin) const;
    // The currency record, read when the data file is written, and an amount in its words.
    ownrecords::CurrencyForms currency() const;
    static QString inWords(const QString& amount, const ownrecords::CurrencyForms& currency);
    // The key's field text, for the data file.
    void addValue(DocumentData& data, const QString& key, const QString& suffix = QString()) const;

    // Loading from the list; false when the order is gone. From the order dialog (the routine fromorder).
    virtual bool loadFromList() = 0;
    virtual void fromorder() = 0;

    void ok() override;

private:
    Database& db_;
    DocumentOrder order_;
    QFormLayout* form_ = nullptr;
    VatRateBox* rate_ = nullptr;
    QMap<QString, QLineEdit*> fields_;
    QList<QStringList> rows_;
};

// The dialog loaded and shown; on "Печать" the data file is written and merged with the dialog's template, and the
// document viewer shows the result. An order gone from the database is told instead, and nothing is printed.
void printDocument(DocumentDialog& dialog, QWidget* parent);

} // namespace documents
