/*
 * Builds the bank payment text of an invoice, encodes it with libqrencode and paints the modules
 * into an image, which qrDataUri turns into an inline PNG. When paymentPayload gives an empty
 * string, each later step passes that emptiness on, so the invoice gets no picture.
 */
#include "documents/PaymentQr.h"

#include "documents/DocumentRows.h"

#include <QBuffer>
#include <QPainter>
#include <qrencode.h>

namespace documents {

namespace {

// Every value goes through here, so none can break the field layout; trimming also makes a blank
// value count as empty.
QString fieldValue(QString value) {
    value.replace(u'|', u'/');
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value.trimmed();
}

constexpr int quietZone = 4; // modules of white around the code, as readers need

} // namespace

QString paymentPurpose(const QString& number, const QString& date, const QString& rateText, const QString& vat) {
    const QString base = QStringLiteral("Оплата по счету № %1 от %2, ").arg(number, date);
    if (withoutVat(rateText)) return base + QStringLiteral("НДС не облагается");
    return base + QStringLiteral("в т.ч. НДС %1% %2 руб.").arg(rateText, vat);
}

QString paymentPayload(const PaymentDetails& d) {
    const QString account = fieldValue(d.account);
    const QString bik = fieldValue(d.bik);
    // Checked after cleaning, so an account of only spaces counts as missing.
    if (account.isEmpty() || bik.isEmpty()) return {};
    QString out = QStringLiteral("ST00012");
    const auto add = [&out](const char* field, const QString& value) {
        out += u'|' + QLatin1String(field) + u'=' + value;
    };
    add("Name", fieldValue(d.name));
    add("PersonalAcc", account);
    add("BankName", fieldValue(d.bank));
    add("BIC", bik);
    add("CorrespAcc", fieldValue(d.corrAccount));
    if (const QString inn = fieldValue(d.inn); !inn.isEmpty()) add("PayeeINN", inn);
    if (const QString kpp = fieldValue(d.kpp); !kpp.isEmpty()) add("KPP", kpp);
    // The sum is written as the whole number kopecksOf gives for the money text.
    add("Sum", QString::number(kopecksOf(d.sum)));
    add("Purpose", fieldValue(d.purpose));
    return out;
}

QImage qrImage(const QString& payload, int modulePixels) {
    if (payload.isEmpty() || modulePixels < 1) return {};
    const QByteArray utf8 = payload.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the UTF-8 bytes at error
    // correction level M; a null result means they could not be encoded.
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code) return {};
    // E.g. a symbol 25 modules wide at 4 pixels: (25 + 8) * 4 = 132 pixels a side.
    const int side = (code->width + 2 * quietZone) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quietZone) * modulePixels, (y + quietZone) * modulePixels, modulePixels,
                                 modulePixels, Qt::black);
    // Painting ends before the image is returned, and the code is freed only after its data has
    // been read.
    painter.end();
    QRcode_free(code);
    return image;
}

QString qrDataUri(const QString& payload) {
    const QImage image = qrImage(payload);
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace documents
