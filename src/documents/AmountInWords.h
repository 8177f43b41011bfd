#pragma once
// An amount of money written out in Russian for payment documents: the major part in words with the currency's
// word in the right form, the minor part in two digits with its word (Одна тысяча двести тридцать четыре рубля
// 56 копеек).

#include <QString>
#include <QStringList>

namespace documents {

// The currency's word forms that the words need; they come from the user's currency record, so that any currency
// with Russian forms can be written.
struct CurrencyWords {
    QString majorOne;  // рубль
    QString majorFew;  // рубля
    QString majorMany; // рублей
    QString minorOne;  // копейка
    QString minorFew;  // копейки
    QString minorMany; // копеек

    // From the currency record's eight forms in field order (short form, nominative singular, genitive singular,
    // genitive plural; first of the major unit, then of the minor one). Missing fields read as empty texts.
    static CurrencyWords fromFields(const QStringList& fields);
};

// Group indexes of Num3: the units group is 3 and each group to its left is one less.
enum AmountGroup { Trillions = -1, Billions = 0, Millions = 1, Thousands = 2, Units = 3 };

// One group of three digits ("105") in words with the group's word, every word followed by one space
// ("сто пять тысяч "). A zero group gives nothing but, in the units group, the genitive plural of the currency.
QString Num3(const QString& trojka, int group, const CurrencyWords& currency);

// The amount text ("1234.56", as the money fields show it) in words. The text is read as far as it is a number,
// spaces ignored; what is no number reads as 0. It is rounded to the minor unit like every money text. Below one
// major unit the words begin with the minor digits ("50 копеек"). A negative amount begins with "Минус".
QString AmountInWords(const QString& amount, const CurrencyWords& currency);

} // namespace documents
