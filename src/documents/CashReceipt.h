#pragma once
// The cash receipt order КО-1 as texts: every variable field of the order and of its tear-off receipt, how they
// are filled from an order, how the long texts run on over the ruled lines, and what an edit of one field does to
// the others. No widget here: the dialog and the drawing read and change this.

#include "documents/DocumentRows.h"

#include <QString>
#include <array>
#include <vector>

namespace ownrecords {
struct FirmDetails;
struct CurrencyForms;
} // namespace ownrecords

namespace documents {

// The variable fields, the order's first, top to bottom, then the receipt's.
enum class PrihField {
    Firm,           // organisation line
    Subdivision,    // structural subdivision line
    Okpo,           // code box "по ОКПО"
    ExtraCode,      // the code box below "по ОКПО"
    Number,         // "Номер документа"
    Date,           // "Дата составления"
    Debit,          // table cells, left to right
    DebitExtra,     // the narrow unlabelled column after "Дебет"
    CreditUnit,     // structural subdivision code
    CreditAccount,  // corresponding account, subaccount
    CreditAnalytic, // analytic code
    Sum,            // "Сумма, руб, коп"
    Purpose,        // target purpose code
    LastCell,       // the unlabelled last column
    From,           // "Принято от :"
    From2,          // its continuations on the lines under it, never edited by themselves
    From3,
    Basis1, // "Основание :"
    Basis2, // its continuation, never edited by itself
    Words1, // "Сумма :", the sum in words
    Words2,
    Vat, // "В том числе :"
    Attachment,
    Accountant,
    Cashier,
    ReceiptFirm,
    ReceiptNumber, // "ордеру №"
    ReceiptDate,
    ReceiptFrom1,
    ReceiptFrom2,
    ReceiptFrom3,
    ReceiptFrom4,
    ReceiptBasis1,
    ReceiptBasis2,
    ReceiptBasis3,
    ReceiptRoubles, // the sum in figures: the whole units and the two digits of the minor ones
    ReceiptKopecks,
    ReceiptWords1,
    ReceiptWords2,
    ReceiptWords3,
    ReceiptWords4,
    ReceiptWords5,
    ReceiptVat1,
    ReceiptVat2,
    ReceiptVat3,
    ReceiptVat4,
    ReceiptAccountant,
    ReceiptCashier,
    Count
};
constexpr int prihFieldCount = int(PrihField::Count);

// What the order is filled from: the list's selected order or the open order dialog, as texts.
struct PrihSource {
    QString number;
    QString date;  // dd.MM.yyyy
    QString buyer; // who paid
    QString sum;   // money form, as the list or the dialog's total label shows it
    // The order's lines and discount: its VAT is what the VAT rows of its other documents add up to.
    std::vector<DocumentLine> lines;
    QString discount;
};

struct CashReceipt {
    std::array<QString, prihFieldCount> fields;
    // The sum the words are built from; kept apart from the sum cell, which an edit may change without new words.
    QString spelledSum;
    // What the order was filled from.
    PrihSource source;

    QString& operator[](PrihField f) { return fields[size_t(f)]; }
    const QString& operator[](PrihField f) const { return fields[size_t(f)]; }
};

// One run-on of a field over its next line: a text longer than limit keeps what ends at its last space within the
// limit (the space included) and the rest replaces the next line; a text with no space there is cut at the limit.
// A space after a digit is no place to part: a number stays on the line of its unit word.
// A text of limit characters or fewer stays as it is and the next line is not touched.
void WrapCaption(QString& field, QString& next, int limit);

// A money text's whole units and its two minor digits ("1234.56" gives 1234 and 56); any number text is first put
// in money form, so "100" gives 100 and 00.
struct MoneyParts {
    QString units;
    QString cents;
};
MoneyParts splitMoney(const QString& money);

// The VAT contained in sum at rate percent, as the order states it: "НДС: 188.32 руб." for 1234.56 at 18 with the
// short form "руб."; "без налога (НДС)" for a rate of 0; empty for a rate or sum that is no number.
QString vatLine(const QString& sum, const QString& rate, const QString& currencyShort);
// The same for the receipt's sum cell: while it holds the order's own total, the VAT is the order's, as its VAT
// invoice adds it up row by row.
QString vatLine(const CashReceipt& receipt, const QString& rate, const QString& currencyShort);

// Fills every field that comes from the order and the own firm, then runs refr. Fields that nothing fills (the
// subdivision, the table's code cells, the attachment) keep what they hold.
void loadPrih(CashReceipt& receipt, const PrihSource& source, const ownrecords::FirmDetails& firm, const QString& rate,
              const ownrecords::CurrencyForms& currency);

// The sum in words and the VAT line from the kept sum and the rate, copied to the receipt and run on over the lines.
void refr(CashReceipt& receipt, const QString& rate, const ownrecords::CurrencyForms& currency);

// The cashier changed the sum cell: the words, the receipt's figures and the VAT line everywhere on the form follow
// the new sum, so that figures and words never disagree. An empty text changes nothing.
void changeSum(CashReceipt& receipt, const QString& text, const QString& rate,
               const ownrecords::CurrencyForms& currency);

// Whether a click on the field edits it: all but the continuation of "Основание :".
bool isEditable(PrihField field);

// The user typed text for the field: an empty text changes nothing. The sum cell takes the money form and the
// receipt's figures follow it; a field the receipt repeats puts the text, in one piece, into the receipt's first
// line and empties the lines after it; who paid goes on over the lines under it, as loading puts it. The words and
// the VAT line are not built again.
void editField(CashReceipt& receipt, PrihField field, const QString& text);

} // namespace documents
