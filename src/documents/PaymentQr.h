#pragma once
// The payment QR code of an invoice: the payee's bank details and the amount in the form Russian banks' apps read
// (ГОСТ Р 56042-2014, "ST00012|Name=...|PersonalAcc=..."), drawn as a picture the invoice page carries inline.

#include <QImage>
#include <QString>

namespace documents {

struct PaymentDetails {
    QString name; // the payee
    QString account;
    QString bank;
    QString bik;
    QString corrAccount;
    QString inn;
    QString kpp;
    QString sum; // money text
    QString purpose;
};

// "Оплата по счету № 5 от 01.04.2026, в т.ч. НДС 22% 2413.23 руб.", or "…, НДС не облагается" at rate 0: the
// purpose banks expect, so the payment order made from the code states the VAT.
QString paymentPurpose(const QString& number, const QString& date, const QString& rateText, const QString& vat);

// The payload; "" when the account or the БИК is missing, for then no app could pay from it. A "|" inside a value
// would end the field early, so it becomes "/"; line breaks become spaces. Empty ИНН and КПП are left out.
QString paymentPayload(const PaymentDetails& details);
// The code's modules, black on white with the quiet zone around them, each module a square of the given pixels;
// a null image when the payload is empty or cannot be encoded.
QImage qrImage(const QString& payload, int modulePixels = 4);
// The code as a PNG "data:" address for an <img>; "" when there is none.
QString qrDataUri(const QString& payload);

} // namespace documents
