/*
 * Holds the machinery the document dialogs share. Subclasses build their rows with makeField,
 * addField, addRow and addTitle, then call finishLayout, which adds the VAT rate box and the
 * buttons. Each field is registered under its data file key, so field and setField work by key: an
 * unknown key reads as empty, and writes to it are ignored. load refreshes the rate box and then
 * fills the fields from the order dialog or the list, and a rate change runs load again.
 * printDocument runs the whole cycle of load, run, data file and template merge, then viewer, and
 * it unloads on every path.
 */
#include "documents/DocumentDialog.h"

#include "base/Conventions.h"
#include "base/Workspace.h"
#include "controls/Modal.h"
#include "documents/AmountInWords.h"
#include "documents/DocumentKeys.h"
#include "documents/DocumentRecords.h"
#include "documents/OrderSource.h"
#include "documents/ReportWindow.h"
#include "documents/VatRateBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

namespace {
// This is the minimum width in pixels for fields made with width 0.
constexpr int fieldWidth = 380;
}

DocumentDialog::DocumentDialog(Workspace& ws, const DocumentOrder& order, const QString& caption, QWidget* owner)
    : MarkerDialog(owner, caption), db_(*ws.database()), order_(order) {
    // The form layout is created here but installed only by finishLayout, so it gathers every row
    // added before that call.
    form_ = new QFormLayout;
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* DocumentDialog::makeField(const QString& key, bool editable, int width) {
    auto* box = new QLineEdit(this);
    box->setObjectName(key);
    // A disabled field still gives its text to field(), so read-only values reach the data file.
    box->setEnabled(editable);
    box->setMinimumWidth(width > 0 ? width : fieldWidth);
    // A second field made under the same key replaces the first in the map, and only the later one
    // is read and set by key.
    fields_.insert(key, box);
    return box;
}

void DocumentDialog::addRow(const QString& label, QWidget* field, bool bold) {
    auto* caption = new QLabel(label, this);
    if (bold) {
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
    }
    caption->setBuddy(field);
    form_->addRow(caption, field);
}

void DocumentDialog::addRow(const QString& label, QWidget* first, const QString& secondLabel, QWidget* second,
                            bool bold) {
    auto* pair = new QWidget(this);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    // Both minimum widths are dropped so that the pair shares one row, stretching 1:1, instead of
    // each field claiming fieldWidth.
    first->setMinimumWidth(0);
    second->setMinimumWidth(0);
    row->addWidget(first, 1);
    auto* caption = new QLabel(secondLabel, pair);
    caption->setBuddy(second);
    row->addWidget(caption);
    row->addWidget(second, 1);
    addRow(label, pair, bold);
}

QLineEdit* DocumentDialog::addField(const QString& label, const QString& key, bool bold, bool editable) {
    QLineEdit* box = makeField(key, editable);
    addRow(label, box, bold);
    return box;
}

QLineEdit* DocumentDialog::addTitle() {
    QLineEdit* title = makeField(keys::title);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    // A widget added with no label spans both columns of the form.
    form_->addRow(title);
    return title;
}

void DocumentDialog::finishLayout() {
    // Made after the fields, so that the dialog opens in the first field and Tab reaches the rate last.
    rate_ = new VatRateBox(QStringLiteral("txtNDS"), this);
    connect(rate_, &VatRateBox::rateChanged, this, &DocumentDialog::load);
    auto* bottom = new QHBoxLayout;
    rate_->addTo(bottom);
    bottom->addStretch();
    auto [print, cancel] = makeButtons();
    print->setText(QStringLiteral("Печать"));
    bottom->addWidget(print);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool DocumentDialog::load() {
    rate_->load();
    // A source from the order dialog cannot be missing, so this path always reports success.
    if (fromOrderDialog()) {
        fromorder();
        return true;
    }
    return loadFromList();
}

QString DocumentDialog::field(const QString& key) const {
    const QLineEdit* box = fields_.value(key);
    return box ? box->text() : QString();
}

void DocumentDialog::setField(const QString& key, const QString& text) {
    if (QLineEdit* box = fields_.value(key)) {
        box->setText(text);
        // Putting the cursor at 0 shows the start of a long text instead of its end.
        box->setCursorPosition(0);
    }
}

QString DocumentDialog::rateText() const {
    return rate_->text();
}

void DocumentDialog::setTitle(const QString& prefix, const QString& number, const QString& date) {
    // Only " от " is inserted, between number and date, so the prefix must carry its own spacing
    // and "№".
    setField(keys::title, prefix + number + QStringLiteral(" от ") + date);
}

std::vector<DocumentLine> DocumentDialog::sourceDocumentLines(bool withOrigin) const {
    // source() uses std::get, so calling this for a list order throws std::bad_variant_access.
    std::vector<DocumentLine> lines = source().documentLines();
    if (withOrigin)
        for (DocumentLine& l : lines) {
            const QStringList origin = productOrigin(db_, l.name);
            l.country = origin.value(0);
            l.declaration = origin.value(1);
        }
    return lines;
}

ownrecords::CurrencyForms DocumentDialog::currency() const {
    return ownrecords::readCurrency(db_);
}

QString DocumentDialog::inWords(const QString& amount, const ownrecords::CurrencyForms& currency) {
    // The currency's fields are copied into a QStringList in their stored order for
    // CurrencyWords::fromFields.
    return AmountInWords(amount,
                         CurrencyWords::fromFields(QStringList(currency.fields.begin(), currency.fields.end())));
}

void DocumentDialog::addValue(DocumentData& data, const QString& key, const QString& suffix) const {
    // For an unknown key only the suffix is written under that key.
    data.add(key, field(key) + suffix);
}

void DocumentDialog::ok() {
    // Enter in the rate box prints at the new rate, as leaving the box first would.
    if (rate_->confirm()) accept();
}

void printDocument(DocumentDialog& dialog, QWidget* parent) {
    // load fails only for a list order that is no longer in the database.
    if (!dialog.load()) {
        Modal::message(parent,
                       QStringLiteral("Выбранного заказа больше нет в базе данных. Документ не будет напечатан."),
                       dialog.windowTitle(), QMessageBox::Warning);
        // unload also runs after a failed load, just as it does after a cancel or a print.
        dialog.unload();
        return;
    }
    if (dialog.run()) {
        // An empty string from makeDocument means success. Any other text is the message shown to
        // the user.
        const QString failed = makeDocument(dialog.documentData(), dialog.templateName());
        if (failed.isEmpty())
            showReport(parent);
        else
            Modal::message(parent, failed, dialog.windowTitle(), QMessageBox::Warning);
    }
    dialog.unload();
}

} // namespace documents
