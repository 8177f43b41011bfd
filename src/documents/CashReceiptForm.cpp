/*
 * Draws the КО-1 order and its tear-off receipt in millimetres and maps field positions both ways.
 * Each field has one rectangle in a table kept in PrihField order. The screen view uses that table
 * to find clicks and the drawing uses it to place values, while each ruled line is drawn
 * separately and must match its field's bottom edge. Sheet turns form millimetres into device
 * pixels from an origin and a scale, so one drawing serves screen and paper. drawPrihForm paints
 * the blank form and then the values over it; printPrihForm fits it to a page.
 */
#include "documents/CashReceiptForm.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace documents {

namespace {

using F = PrihField;

// Across the form, the order takes 0 to 120 mm, the cut line stands at 124 and the receipt runs
// 128 to 186, 58 mm wide.
constexpr double formWidth = 186;
// How far the lines under "Принято от" move down for the name's continuation lines, on the order and the receipt.
constexpr double fromRunOn = 12;
// The receipt's rows from Основание down sit 10 mm lower, making room for its third and fourth
// name lines.
constexpr double receiptFromRunOn = 10;
// The base 139 mm grows by the order's run-on to 151 mm; the order's cashier line at 147 mm, with
// its caption under it, is the lowest mark.
constexpr double formHeight = 139 + fromRunOn;
constexpr double orderRight = 120;
constexpr double cutX = 124;
constexpr double receiptLeft = 128;
constexpr double receiptWidth = formWidth - receiptLeft;
// The order's captions stand in this column, their lines after it.
constexpr double labelWidth = 22;

// Line widths are in millimetres; pen() raises each to at least one device pixel.
constexpr double thin = 0.2;
constexpr double bold = 0.4;

// Type sizes in points.
constexpr double valuePt = 9.5;
constexpr double labelPt = 8;
constexpr double notePt = 6.5;
constexpr double headPt = 6;
constexpr double underPt = 5.5;
constexpr double titlePt = 10;
// A long value is set smaller down to this share of its size, and only then narrower.
constexpr double minShrink = 0.75;

// A field's rectangle in form millimetres. Its bottom edge lies on the field's ruled line, or is
// the bottom of its box or cell.
struct Place {
    QRectF rect;
    bool centred; // in a box or a table cell; else left on a ruled line
};

// The receipt's left edge and width, short: every place of the receipt is measured from them.
constexpr double r = receiptLeft;
constexpr double rw = receiptWidth;

// Every field's place, in the order of PrihField.
const Place places[] = {
    {{0, 18.5, 85, 5}, false},                                          // Firm
    {{0, 27.5, 85, 5}, false},                                          // Subdivision
    {{100, 20, 20, 5}, true},                                           // Okpo
    {{100, 25, 20, 5}, true},                                           // ExtraCode
    {{72, 45, 24, 5.5}, true},                                          // Number
    {{96, 45, 24, 5.5}, true},                                          // Date
    {{0, 68, 13, 6}, true},                                             // Debit
    {{13, 68, 4, 6}, true},                                             // DebitExtra
    {{17, 68, 15, 6}, true},                                            // CreditUnit
    {{32, 68, 18, 6}, true},                                            // CreditAccount
    {{50, 68, 18, 6}, true},                                            // CreditAnalytic
    {{68, 68, 22, 6}, true},                                            // Sum
    {{90, 68, 18, 6}, true},                                            // Purpose
    {{108, 68, 12, 6}, true},                                           // LastCell
    {{labelWidth, 76, orderRight - labelWidth, 5}, false},              // From
    {{0, 82, orderRight, 5}, false},                                    // From2
    {{0, 88, orderRight, 5}, false},                                    // From3
    {{labelWidth, 82 + fromRunOn, orderRight - labelWidth, 5}, false},  // Basis1
    {{0, 88 + fromRunOn, orderRight, 5}, false},                        // Basis2
    {{labelWidth, 94 + fromRunOn, orderRight - labelWidth, 5}, false},  // Words1
    {{0, 100.5 + fromRunOn, orderRight, 4.5}, false},                   // Words2
    {{labelWidth, 106 + fromRunOn, orderRight - labelWidth, 5}, false}, // Vat
    {{labelWidth, 112 + fromRunOn, orderRight - labelWidth, 5}, false}, // Attachment
    {{62, 121 + fromRunOn, 58, 5}, false},                              // Accountant
    {{62, 130 + fromRunOn, 58, 5}, false},                              // Cashier
    {{r, 1, rw, 5}, false},                                             // ReceiptFirm
    {{r + 31, 19, rw - 31, 5}, false},                                  // ReceiptNumber
    {{r + 31, 24.5, rw - 31, 5}, false},                                // ReceiptDate
    {{r + 20, 31, rw - 20, 5}, false},                                  // ReceiptFrom1
    {{r, 36, rw, 5}, false},                                            // ReceiptFrom2
    {{r, 41, rw, 5}, false},                                            // ReceiptFrom3
    {{r, 46, rw, 5}, false},                                            // ReceiptFrom4
    {{r + 20, 41 + receiptFromRunOn, rw - 20, 5}, false},               // ReceiptBasis1
    {{r, 46 + receiptFromRunOn, rw, 5}, false},                         // ReceiptBasis2
    {{r, 51 + receiptFromRunOn, rw, 5}, false},                         // ReceiptBasis3
    {{r + 14, 57 + receiptFromRunOn, 22, 5}, true},                     // ReceiptRoubles
    {{r + 44, 57 + receiptFromRunOn, 7, 5}, true},                      // ReceiptKopecks
    {{r, 64 + receiptFromRunOn, rw, 5}, false},                         // ReceiptWords1
    {{r, 69 + receiptFromRunOn, rw, 5}, false},                         // ReceiptWords2
    {{r, 74 + receiptFromRunOn, rw, 5}, false},                         // ReceiptWords3
    {{r, 79 + receiptFromRunOn, rw, 5}, false},                         // ReceiptWords4
    {{r, 84 + receiptFromRunOn, rw, 5}, false},                         // ReceiptWords5
    {{r + 21, 92 + receiptFromRunOn, rw - 21, 5}, false},               // ReceiptVat1
    {{r, 97 + receiptFromRunOn, rw, 5}, false},                         // ReceiptVat2
    {{r, 102 + receiptFromRunOn, rw, 5}, false},                        // ReceiptVat3
    {{r, 107 + receiptFromRunOn, rw, 5}, false},                        // ReceiptVat4
    {{r + 19, 120 + receiptFromRunOn, rw - 19, 5}, false},              // ReceiptAccountant
    {{r + 19, 131 + receiptFromRunOn, rw - 19, 5}, false},              // ReceiptCashier
};
// The table needs exactly one entry per field; only the order of entries ties each one to its
// field.
static_assert(std::size(places) == size_t(prihFieldCount));

// PrihField::Count, the no-field value, maps to an empty rectangle, which contains no point and
// draws nothing.
Place placeOf(F field) {
    return field < F::Count ? places[size_t(field)] : Place{};
}

enum class Face { Sans, SansBold, Mono };

// Millimetres on the form to pixels of the device.
class Sheet {
public:
    // Holds the painter by reference. The origin is in device pixels, and pxPerMm converts every
    // millimetre measure.
    Sheet(QPainter& painter, QPointF origin, double pxPerMm) : p_(painter), origin_(origin), scale_(pxPerMm) {}

    // With origin (18.9, 18.9) and 3.78 px per mm, the point (100, 20) mm lands at (396.9, 94.5)
    // px.
    QPointF at(double x, double y) const { return origin_ + QPointF(x * scale_, y * scale_); }
    QRectF at(const QRectF& r) const { return {at(r.x(), r.y()), r.size() * scale_}; }

    void line(double x1, double y1, double x2, double y2, double width = thin) {
        p_.setPen(pen(width));
        p_.drawLine(at(x1, y1), at(x2, y2));
    }
    // A ruled line under a field or a caption.
    void rule(double x1, double x2, double y) { line(x1, y, x2, y); }
    // Uses no brush, so a frame never covers text drawn before it.
    void frame(const QRectF& r, double width) {
        p_.setPen(pen(width));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(at(r));
    }
    // Qt measures dash patterns in pen widths, so the dashes scale with the 0.25 mm pen on both
    // screen and paper.
    void dotted(double x, double y1, double y2) {
        QPen dots = pen(0.25);
        dots.setDashPattern({2, 4});
        p_.setPen(dots);
        p_.drawLine(at(x, y1), at(x, y2));
    }

    void text(const QRectF& r, const QString& text, double pt, int flags, Face face = Face::Sans) {
        p_.setFont(font(face, pt));
        p_.setPen(Qt::black);
        p_.drawText(at(r), flags, text);
    }
    // A caption on the left of its line, standing on the line.
    void label(const QRectF& r, const QString& text) {
        // Lifts the box 0.4 mm so the caption clears its line rather than touching it.
        this->text(r.adjusted(0, 0, 0, -0.4), text, labelPt, Qt::AlignLeft | Qt::AlignBottom);
    }
    // The small caption under a line.
    void under(const QRectF& r, const QString& text, double pt = headPt) {
        this->text(r, text, pt, Qt::AlignHCenter | Qt::AlignTop);
    }

    // A variable field. A text wider than its place is drawn smaller, and past a point narrower, rather than cut:
    // nothing typed is lost from the paper.
    void value(const Place& place, const QString& text) {
        // An empty field draws nothing, so blank lines stay blank.
        if (text.isEmpty()) return;
        // A left-aligned value starts 0.8 mm in from its line, and a centred one keeps 0.3 mm from
        // its left wall; both end 0.3 mm short of the right edge and 0.4 mm above the bottom.
        const QRectF r = at(place.rect.adjusted(place.centred ? 0.3 : 0.8, 0, -0.3, -0.4));
        // Measures with the painter's own device, since screen and printer metrics differ.
        const double full = QFontMetricsF(font(Face::Mono, valuePt), p_.device()).horizontalAdvance(text);
        // The share that would fit, kept between 0.75 and 1. A 100 mm text in an 83.9 mm place
        // gives 0.839 and is set at about 8 pt; a 150 mm text stops at 0.75, still about 112 mm
        // wide.
        const double shrink = std::clamp(r.width() / full, minShrink, 1.0);
        const QFont f = font(Face::Mono, valuePt * shrink);
        // Measures again because the pixel size is rounded, so the smaller font need not shrink in
        // exact proportion.
        const double width = QFontMetricsF(f, p_.device()).horizontalAdvance(text);
        p_.setFont(f);
        p_.setPen(Qt::black);
        const int flags = (place.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignBottom) | Qt::TextSingleLine;
        if (width <= r.width()) {
            p_.drawText(r, flags, text);
            return;
        }
        // A text still too wide is squeezed sideways only: 112.5 mm into 83.9 mm gives an x scale
        // of about 0.75, filling the place without cutting anything. Save and restore keep the
        // transform from reaching the next field.
        p_.save();
        p_.translate(r.topLeft());
        p_.scale(r.width() / width, 1);
        p_.drawText(QRectF(0, 0, width, r.height()), flags, text);
        p_.restore();
    }

private:
    QPen pen(double width) const {
        // A 0.2 mm line at 3.78 px per mm would be 0.76 px and is drawn at 1 px instead; flat caps
        // end each line exactly at its coordinates.
        QPen p(Qt::black, std::max(1.0, width * scale_));
        p.setCapStyle(Qt::FlatCap);
        return p;
    }
    QFont font(Face face, double pt) const {
        QFont f(face == Face::Mono ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
        // The style hint lets Qt choose another monospaced or sans face where the named one is
        // missing.
        f.setStyleHint(face == Face::Mono ? QFont::TypeWriter : QFont::SansSerif);
        // Points become millimetres (pt × 25.4 / 72), then pixels. For example, 9.5 pt is 3.35 mm,
        // or 13 px at 3.78 px per mm; the size is never below one pixel.
        f.setPixelSize(std::max(1, qRound(pt * 25.4 / 72 * scale_)));
        f.setBold(face == Face::SansBold);
        return f;
    }

    QPainter& p_;
    QPointF origin_;
    double scale_;
};

// The Okpo, ExtraCode, Number and Date places fall inside the boxes drawn here.
void drawOrderHead(Sheet& s) {
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    s.text({40, 0, 80, 3}, QStringLiteral("Форма № КО-1"), 7, right);
    s.text({40, 3, 80, 3}, QStringLiteral("Утверждена Постановлением Госкомстата"), notePt, right);
    s.text({40, 6, 80, 3}, QStringLiteral("России от 18.08.98 г. № 88"), notePt, right);

    // The code column: "Код" over the ОКУД, ОКПО and the spare box.
    s.text({100, 11, 20, 4}, QStringLiteral("Код"), 7, Qt::AlignCenter);
    s.frame({100, 11, 20, 4}, thin);
    // The bold box from 15 to 30 mm is split at 20 and 25 into three cells, the lower two being
    // the Okpo and ExtraCode places.
    s.frame({100, 15, 20, 15}, bold);
    s.line(100, 20, 120, 20);
    s.line(100, 25, 120, 25);
    s.text({100, 15, 20, 5}, QStringLiteral("0310001"), 8, Qt::AlignCenter);
    s.text({60, 15, 39, 5}, QStringLiteral("Форма по ОКУД"), 7, right);
    s.text({86, 20, 13, 5}, QStringLiteral("по ОКПО"), 7, right);

    // The Firm and Subdivision places end on these rules at 23.5 and 32.5 mm, so their values
    // stand on them.
    s.rule(0, 85, 23.5);
    s.under({0, 23.6, 85, 3}, QStringLiteral("предприятие, организация"));
    s.rule(0, 85, 32.5);
    s.under({0, 32.6, 85, 3}, QStringLiteral("структурное подразделение"));

    // Title with the number and date boxes.
    s.text({0, 45, 70, 5.5}, QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"), titlePt, right, Face::SansBold);
    s.text({72, 39, 24, 6}, QStringLiteral("Номер документа"), notePt, Qt::AlignCenter | Qt::TextWordWrap);
    s.text({96, 39, 24, 6}, QStringLiteral("Дата составления"), notePt, Qt::AlignCenter | Qt::TextWordWrap);
    s.frame({72, 39, 48, 6}, thin);
    s.frame({72, 45, 48, 5.5}, bold);
    // One divider crosses both the caption row and the value row at 96 mm, the border between the
    // Number and Date places.
    s.line(96, 39, 96, 50.5);
}

// The column lines use the x positions of the table cells in places: 13, 17, 32, 50, 68, 90 and
// 108 mm.
void drawOrderTable(Sheet& s) {
    const int centre = Qt::AlignCenter;
    s.text({0, 53, 13, 15}, QStringLiteral("Дебет"), headPt, centre);
    s.text({17, 53, 51, 4}, QStringLiteral("Кредит"), headPt, centre);
    s.text({17, 57, 15, 11}, QStringLiteral("код структур-\nного подраз-\nделения"), headPt, centre);
    s.text({32, 57, 18, 11}, QStringLiteral("корреспонди-\nрующий счет,\nсубсчет"), headPt, centre);
    s.text({50, 57, 18, 11}, QStringLiteral("Код\nанали-\nтического\nучета"), headPt, centre);
    s.text({68, 53, 22, 15}, QStringLiteral("Сумма, руб, коп"), headPt, centre | Qt::TextWordWrap);
    s.text({90, 53, 18, 15}, QStringLiteral("Код\nцелевого\nназначе- \nния"), headPt, centre);

    s.frame({0, 53, orderRight, 21}, bold);
    for (double x : {13.0, 17.0, 68.0, 90.0, 108.0})
        s.line(x, 53, x, 74);
    // These columns start at 57 mm, below the Кредит header row.
    for (double x : {32.0, 50.0})
        s.line(x, 57, x, 74);
    s.line(17, 57, 68, 57);
    // The row from 68 to 74 mm holds the values.
    s.line(0, 68, orderRight, 68);
}

// Each rule is the bottom edge of a field's place: From ends at 81, and Basis1 at 94 + 5 = 99, the
// rule at 87 + 12.
void drawOrderLines(Sheet& s) {
    s.label({0, 76, labelWidth, 5}, QStringLiteral("Принято от :"));
    s.rule(labelWidth, orderRight, 81);
    // Two lines for a name too long for the first.
    s.rule(0, orderRight, 87);
    s.rule(0, orderRight, 93);
    // Everything from Основание down moves by the order's run-on, the same amount added to those
    // fields' places.
    constexpr double down = fromRunOn;
    s.label({0, 82 + down, labelWidth, 5}, QStringLiteral("Основание :"));
    s.rule(labelWidth, orderRight, 87 + down);
    s.rule(0, orderRight, 93 + down);
    s.label({0, 94 + down, labelWidth, 5}, QStringLiteral("Сумма :"));
    s.rule(labelWidth, orderRight, 99 + down);
    s.under({labelWidth, 99.1 + down, orderRight - labelWidth, 2.4}, QStringLiteral("прописью"), underPt);
    s.rule(0, orderRight, 105 + down);
    s.label({0, 106 + down, labelWidth, 5}, QStringLiteral("В том числе :"));
    s.rule(labelWidth, orderRight, 111 + down);
    s.label({0, 112 + down, labelWidth, 5}, QStringLiteral("Приложение"));
    s.rule(labelWidth, orderRight, 117 + down);

    // Two signatures, each a signature line and a name line with their captions under them.
    const std::pair<double, QString> signers[] = {{126 + down, QStringLiteral("Главный бухгалтер")},
                                                  {135 + down, QStringLiteral("Получил кассир")}};
    // The name lines at 138 and 147 mm are where the Accountant and Cashier places end; the
    // signature line to their left has no field.
    for (const auto& [y, who] : signers) {
        s.label({0, y - 5, 32, 5}, who);
        s.rule(32, 58, y);
        s.rule(62, orderRight, y);
        s.under({32, y + 0.1, 26, 2.5}, QStringLiteral("подпись"));
        s.under({62, y + 0.1, 58, 2.5}, QStringLiteral("расшифровка подписи"));
    }
}

// Uses the same offsets from x 128 as the receipt's places, so each rule here is the bottom of a
// receipt field.
void drawReceipt(Sheet& s) {
    constexpr double right = formWidth;
    const int rightAligned = Qt::AlignRight | Qt::AlignBottom;
    s.rule(r, right, 6);
    s.under({r, 6.1, rw, 3}, QStringLiteral("предприятие, организация"));
    s.text({r, 9.5, rw, 5}, QStringLiteral("КВИТАНЦИЯ"), titlePt, Qt::AlignCenter, Face::SansBold);
    s.text({r, 14.5, rw, 4}, QStringLiteral("к приходному кассовому"), labelPt, Qt::AlignCenter);
    s.text({r, 19, 30, 5}, QStringLiteral("ордеру №"), labelPt, rightAligned);
    s.rule(r + 31, right, 24);
    s.text({r, 24.5, 30, 5}, QStringLiteral("от"), labelPt, rightAligned);
    s.rule(r + 31, right, 29.5);

    s.label({r, 31, 20, 5}, QStringLiteral("Принято от:"));
    s.rule(r + 20, right, 36);
    s.rule(r, right, 41);
    // Two lines for a name too long for the first two.
    s.rule(r, right, 46);
    s.rule(r, right, 51);
    // The basis, sum and VAT rows move by the receipt's 10 mm run-on, as their places do.
    constexpr double down = receiptFromRunOn;
    s.label({r, 41 + down, 20, 5}, QStringLiteral("Основание:"));
    s.rule(r + 20, right, 46 + down);
    s.rule(r, right, 51 + down);
    s.rule(r, right, 56 + down);

    // The sum in figures, then in words.
    s.label({r, 57 + down, 14, 5}, QStringLiteral("Сумма :"));
    // This rule at 72 mm ends the ReceiptRoubles place; the kopeck place from r+44 to r+51 gets
    // its own rule.
    s.rule(r + 14, r + 36, 62 + down);
    s.text({r + 36, 57 + down, 8, 5}, QStringLiteral("руб."), labelPt, Qt::AlignHCenter | Qt::AlignBottom);
    s.rule(r + 44, r + 51, 62 + down);
    s.text({r + 51, 57 + down, 7, 5}, QStringLiteral("коп."), labelPt, Qt::AlignHCenter | Qt::AlignBottom);
    s.under({r + 14, 62.1 + down, 37, 2.4}, QStringLiteral("цифрами"), underPt);
    // These five lines end the ReceiptWords1 to ReceiptWords5 places, from 79 to 99 mm.
    for (double y : {69.0, 74.0, 79.0, 84.0, 89.0})
        s.rule(r, right, y + down);
    s.under({r, 89.1 + down, rw, 2.4}, QStringLiteral("прописью"), underPt);

    s.label({r, 92 + down, 21, 5}, QStringLiteral("В том числе:"));
    s.rule(r + 21, right, 97 + down);
    for (double y : {102.0, 107.0, 112.0})
        s.rule(r, right, y + down);

    s.text({r, 113 + down, rw, 4}, QStringLiteral("М.П. (штампа)"), labelPt, Qt::AlignLeft | Qt::AlignVCenter);
    // Two signatures, each captioned on a line of its own over a signature line and a name line.
    struct Signer {
        double y;
        QString who;
        QString name;
    };
    const Signer signers[] = {{125 + down, QStringLiteral("Главный бухгалтер"), QStringLiteral("расшифровка подписи")},
                              {136 + down, QStringLiteral("Кассир"), QStringLiteral("расшифровка")}};
    for (const Signer& signer : signers) {
        // Each caption's 4 mm box ends 5 mm above the lines, where the value's place over the name
        // line begins.
        s.label({r, signer.y - 9, rw, 4}, signer.who);
        s.rule(r, r + 16, signer.y);
        s.rule(r + 19, right, signer.y);
        s.under({r, signer.y + 0.1, 16, 2.5}, QStringLiteral("подпись"));
        s.under({r + 19, signer.y + 0.1, rw - 19, 2.5}, signer.name);
    }
}

} // namespace

QSizeF prihFormSize() {
    return {formWidth, formHeight};
}

QRectF prihFieldRect(PrihField field) {
    return placeOf(field).rect;
}

// The first field in enum order whose rectangle holds the point wins. Edges count as inside, so a
// point at y 25 mm in the code column goes to Okpo rather than ExtraCode; no match gives Count.
PrihField prihFieldAt(QPointF mm) {
    for (int i = 0; i < prihFieldCount; ++i)
        if (placeOf(PrihField(i)).rect.contains(mm)) return PrihField(i);
    return F::Count;
}

void drawPrihForm(QPainter& painter, const CashReceipt& receipt, QPointF origin, double pxPerMm) {
    // Saves and later restores the painter's state, so the caller's pen, font and hints survive.
    painter.save();
    // Line antialiasing is off so one-pixel rules stay sharp, while text keeps it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Sheet s(painter, origin, pxPerMm);
    // Whitens only the form's own area, leaving the page and screen margin as the caller painted
    // them.
    painter.fillRect(s.at(QRectF(QPointF(0, 0), prihFormSize())), Qt::white);
    drawOrderHead(s);
    drawOrderTable(s);
    drawOrderLines(s);
    // The dotted cut line between order and receipt runs the full height.
    s.dotted(cutX, 0, formHeight);
    drawReceipt(s);
    // Values go on last, over the frame, each in the place of its enum index.
    for (int i = 0; i < prihFieldCount; ++i)
        s.value(placeOf(PrihField(i)), receipt.fields[size_t(i)]);
    painter.restore();
}

bool printPrihForm(QPagedPaintDevice& device, const CashReceipt& receipt) {
    QPainter painter;
    // A device that cannot begin painting gives false with nothing drawn.
    if (!painter.begin(&device)) return false;
    // True size comes from the device's dpi: 1200 dpi gives 47.24 px per mm.
    const double trueSize = device.logicalDpiX() / 25.4;
    // The largest scale at which the whole form fits the device's page area in pixels.
    const double fit = std::min(device.width() / formWidth, device.height() / formHeight);
    // The smaller scale wins, so the form is never enlarged and shrinks only on a page too small
    // for it. The 188 mm printable A4 width holds the 186 mm form at true size.
    drawPrihForm(painter, receipt, QPointF(0, 0), std::min(trueSize, fit));
    // end reports whether painting finished on the device; the callers treat false as a failed
    // print or write.
    return painter.end();
}

} // namespace documents
