/*
 * Drives the whole-number and decimal boxes through a shown window with simulated keys, pastes,
 * menu clicks, focus moves and hover events, and checks the text they keep, the change signals
 * they emit, and the tool tips and message boxes they raise. Most tests are data driven: each
 * _data slot fills a table, and the matching slot fetches one row, builds a fresh Form, waits
 * until it is the active window, and places the text and selection with prepare. Then it acts and
 * compares. The clipboard and the tool tip are shared by the whole process, so each test that
 * reads them sets or hides them first.
 */
#include "TestSupport.h"
#include "controls/NumberBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <map>

namespace {

// A shown, active window with both boxes and a plain text box to take the focus away.
class Form : public QWidget {
public:
    // The window is shown and asked to activate here, but activation comes later, so tests that
    // check focus or send keys still wait with qWaitForWindowActive before acting.
    Form() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(number);
        layout->addWidget(decimal);
        layout->addWidget(other);
        show();
        activateWindow();
    }
    // The two branches have different pointer types, so the decimal one is cast to the common base
    // to give the conditional a single type.
    NumberBox* box(bool isDecimal) const { return isDecimal ? static_cast<NumberBox*>(decimal) : number; }

    // Each widget gets the form as its parent, so the form deletes it. Member initialisers run
    // before the constructor body, so the layout calls find them already made.
    TextLineNumber* number = new TextLineNumber(this);
    TextLineDecimal* decimal = new TextLineDecimal(this);
    QLineEdit* other = new QLineEdit(this);
};

// Types each character as a key press of its own, the way a keyboard does: Ctrl with a letter carries the control
// character as its text.
void type(QWidget* w, const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // ASCII characters map to their key code, so "\b" becomes Backspace. Any other character goes
    // as Key_unknown and still carries itself as text, which is how the Cyrillic rows reach the
    // box.
    for (QChar c : keys) {
        const Qt::Key key = c.unicode() < 128 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown;
        const bool ctrlLetter = (modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z;
        // For Ctrl with a letter the text is the control character; for example, Ctrl+V gives
        // Key_V − Key_A + 1 = 22.
        const QString text = ctrlLetter ? QString(QChar(key - Qt::Key_A + 1)) : QString(c);
        QTest::sendKeyEvent(QTest::Click, w, key, text, modifiers);
    }
}

// Puts the box's text in place with the focus in the box, then the caret or selection where the row wants it.
void prepare(NumberBox* box, const QString& text, int selStart, int selLength) {
    // Focus comes first because entering a box selects its whole text. Setting the text and then
    // the caret or selection afterwards replaces that selection with the one the row asks for.
    box->setFocus();
    box->setText(text);
    if (selLength > 0)
        box->txtText()->setSelection(selStart, selLength);
    else
        box->txtText()->setCursorPosition(selStart);
}

// The limits the program gives its boxes, by the names the tables use; "" keeps the box's own.
NumberLimits limitsNamed(const QString& name, bool isDecimal) {
    // The map is built once, on the first call. at() throws for a name the map lacks, so a
    // misspelt limits name in a table stops the test rather than passing quietly. "none" gives
    // default-constructed limits.
    static const std::map<QString, NumberLimits> named{{"quantity", NumberLimits::quantity()},
                                                       {"discount", NumberLimits::discount()},
                                                       {"price", NumberLimits::price()},
                                                       {"none", NumberLimits()}};
    // With an empty name, the decimal box gets price limits and the number box gets default ones.
    // The "price of 13 digits" rows count on this to expect priceMessage from the decimal box.
    if (name.isEmpty()) return isDecimal ? NumberLimits::price() : NumberLimits();
    return named.at(name);
}

// Tool tips and message boxes are compared with these texts exactly. When too many decimals are
// typed or pasted, the rows expect a sentence about the decimal count appended after a space.
const QString quantityMessage = QStringLiteral("Количество должно быть больше 0 и не больше 999999999,999.");
const QString discountMessage = QStringLiteral("Скидка должна быть от 0 до 100 %.");
const QString priceMessage = QStringLiteral("Цена не может быть больше 999999999999,99.");

} // namespace

// QTEST_MAIN runs each private slot as one test. A slot named X_data runs before X and supplies
// its rows, one run of X per row.
class TstNumberBox : public QObject {
    Q_OBJECT

private slots:
    void creation();
    void typing_data();
    void typing();
    void repair_data();
    void repair();
    void decimalPointFromPad_data();
    void decimalPointFromPad();
    void pasteByKeys_data();
    void pasteByKeys();
    void pasteJudgedWhole_data();
    void pasteJudgedWhole();
    void limitsWhereTyped_data();
    void limitsWhereTyped();
    void limitsOnOk_data();
    void limitsOnOk();
    void contextMenuPaste_data();
    void contextMenuPaste();
    void finalFormOnLeaving_data();
    void finalFormOnLeaving();
    void enteringSelectsAll();
    void containerSeesEveryKey();
    void hoverEvents();
    void selection();
};

// The boxes are built with no window and no focus, so the texts checked are the ones their
// constructors leave.
void TstNumberBox::creation() {
    TextLineNumber number;
    TextLineDecimal decimal;
    QCOMPARE(number.text(), QStringLiteral("0"));
    QCOMPARE(decimal.text(), QStringLiteral("0.00"));
    QCOMPARE(number.txtText()->objectName(), QStringLiteral("txtText"));
}

void TstNumberBox::typing_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keys");
    // Modifiers are kept as int and turned back into Qt::KeyboardModifiers when the keys are
    // typed.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("latin letter") << false << "12" << 2 << 0 << "a" << none << "12";
    QTest::newRow("cyrillic letter") << false << "12" << 2 << 0 << "ф" << none << "12";
    QTest::newRow("minus") << false << "12" << 2 << 0 << "-" << none << "12";
    // The comma is taken as the decimal point: "12" followed by ",5" reads "12.5".
    QTest::newRow("comma is the point") << false << "12" << 2 << 0 << ",5" << none << "12.5";
    QTest::newRow("space") << false << "12" << 2 << 0 << " " << none << "12";
    QTest::newRow("digits and a point") << false << "12" << 2 << 0 << "5.70" << none << "125.70";
    QTest::newRow("second point") << false << "1.5" << 3 << 0 << "." << none << "1.5";
    // A second point is refused wherever the caret stands, even in front of the first point.
    QTest::newRow("second point, caret before the first") << false << "1.5" << 0 << 0 << "." << none << "1.5";
    QTest::newRow("backspace") << false << "12" << 2 << 0 << "\b" << none << "1";
    // typing puts "99" on the clipboard, so Ctrl+V at the end of "12" gives "1299". The key goes
    // through the same filter as typed digits.
    QTest::newRow("ctrl+v pastes through the filter") << false << "12" << 2 << 0 << "v" << ctrl << "1299";
    // With the whole text selected, Ctrl+X leaves the text in place. typing also checks that the
    // clipboard still holds "99", so neither cut nor copy writes to it.
    QTest::newRow("ctrl+x") << false << "12" << 0 << 2 << "x" << ctrl << "12";
    QTest::newRow("ctrl+c") << false << "12" << 0 << 2 << "c" << ctrl << "12";
    // Ctrl+H arrives with character 8 as its text, the backspace character, so the "2" is removed.
    QTest::newRow("ctrl+h is a backspace") << false << "12" << 2 << 0 << "h" << ctrl << "1";
    QTest::newRow("number box takes any decimals") << false << "1.25" << 4 << 0 << "7" << none << "1.257";
    QTest::newRow("selected text replaced") << false << "12" << 0 << 2 << "7" << none << "7";

    // Once the decimal box has two decimals, any digit after the point is refused wherever the
    // caret stands after it.
    QTest::newRow("third decimal at the end") << true << "12.34" << 5 << 0 << "5" << none << "12.34";
    QTest::newRow("third decimal one before the end") << true << "12.34" << 4 << 0 << "5" << none << "12.34";
    QTest::newRow("third decimal right after the point") << true << "12.34" << 3 << 0 << "5" << none << "12.34";
    // A digit before the point is still taken: with the caret at 2, "12.34" becomes "125.34".
    QTest::newRow("digit before the point") << true << "12.34" << 2 << 0 << "5" << none << "125.34";
    // Keys are judged one at a time: ".", "3" and "4" pass, while "5" and "6" would be a third and
    // fourth decimal.
    QTest::newRow("typing stops after two decimals") << true << "12" << 2 << 0 << ".3456" << none << "12.34";
    QTest::newRow("backspace at the limit") << true << "12.34" << 5 << 0 << "\b" << none << "12.3";
    QTest::newRow("short text starting with the point") << true << ".5" << 2 << 0 << "1" << none << ".5";
    QTest::newRow("whole text selected") << true << "12.34" << 0 << 5 << "7" << none << "7";
    QTest::newRow("decimals selected, caret past the limit") << true << "12.34" << 3 << 2 << "7" << none << "12.34";
    // A point typed where no digit stands before it gets a 0 in front; here the whole text is
    // replaced with "0.".
    QTest::newRow("point over a selected point") << true << "0.00" << 0 << 4 << "." << none << "0.";
    QTest::newRow("comma is the point") << true << "5" << 1 << 0 << ",5" << none << "5.5";
    QTest::newRow("comma as a second point") << true << "5.5" << 3 << 0 << "," << none << "5.5";
    QTest::newRow("leading point") << true << "0" << 0 << 1 << ".5" << none << "0.5";
    // The caret stands at the start, so the point lands before "5" and a leading 0 is added,
    // giving "0.5".
    QTest::newRow("point before the digits") << true << "5" << 0 << 0 << "." << none << "0.5";
    QTest::newRow("number box: comma as a second point") << false << "5.5" << 3 << 0 << ",1" << none << "5.51";
    // The number box repairs a leading comma the same way: "7" is replaced, and ",5" becomes
    // "0.5".
    QTest::newRow("number box: leading comma") << false << "7" << 0 << 1 << ",5" << none << "0.5";
    // Minus is refused in the decimal box too, and the selected "0.00" stays.
    QTest::newRow("decimal box minus") << true << "0.00" << 0 << 4 << "-" << none << "0.00";
}

void TstNumberBox::typing() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keys);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);

    // The sentinel feeds the Ctrl+V row and is checked again at the end, which proves that no key
    // wrote to the clipboard.
    const QString sentinel = QStringLiteral("99");
    QApplication::clipboard()->setText(sentinel);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NumberBox* box = form.box(isDecimal);
    prepare(box, start, selStart, selLength);

    // Keys go to the inner line edit, the widget that actually holds the keyboard focus.
    type(box->txtText(), keys, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box->text(), expected);
    QCOMPARE(QApplication::clipboard()->text(), sentinel);
}

void TstNumberBox::repair_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("text");
    // changes lists every value the change signal carries, in order. A text the box cannot read is
    // reported as set first and then as replaced by "0".
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("number") << false << "5" << QStringList{"5"};
    // "12,5" is reported as set and then as "12.5" once the comma is made a point.
    QTest::newRow("comma for a point") << false << "12,5" << QStringList{"12,5", "12.5"};
    QTest::newRow("two points") << true << "12.5.0" << QStringList{"12.5.0", "0"};
    QTest::newRow("word") << false << "слово" << QStringList{"слово", "0"};
    // An emptied decimal box repairs to "0", not to the "0.00" it starts with.
    QTest::newRow("emptied") << true << "" << QStringList{"", "0"};
    QTest::newRow("two commas") << true << "1,2,3" << QStringList{"1,2,3", "0"};
}

// No focus and no active window are needed: setText alone triggers the repair.
void TstNumberBox::repair() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, text);
    QFETCH(QStringList, changes);

    Form form;
    NumberBox* box = form.box(isDecimal);
    // The spy is attached before setText so it catches the first emission, the text as set.
    QSignalSpy spy(box, &NumberBox::change);
    box->setText(text);
    QStringList seen;
    for (const auto& args : spy)
        seen << args.at(0).toString();
    QCOMPARE(seen, changes);
    // The text the box keeps is the last value it announced.
    QCOMPARE(box->text(), changes.last());
}

void TstNumberBox::decimalPointFromPad_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("keys");
    // typed is the text while the box still has focus. left is the text after focus has moved on
    // and the box has put it in final form.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");

    // The box is entered by Tab, which selects its whole text, and fed from the numeric pad. On a Russian keyboard
    // the pad's decimal key types a comma, on others a point.
    // clang-format off
    QTest::newRow("5,5") << true << "5,5" << "5.5" << "5.50";
    // While focused the text reads "0.5"; once the box is left, two decimals are filled in, giving
    // "0.50".
    QTest::newRow("0,5") << true << "0,5" << "0.5" << "0.50";
    QTest::newRow(".5") << true << ".5" << "0.5" << "0.50";
    QTest::newRow(",5") << true << ",5" << "0.5" << "0.50";
    QTest::newRow("12,50") << true << "12,50" << "12.50" << "12.50";
    // The third decimal is refused as it is typed, so "12,505" stops at "12.50".
    QTest::newRow("12,505: two decimals at most") << true << "12,505" << "12.50" << "12.50";
    // The comma after "5.5" is refused as a second point, so the last "5" becomes the second
    // decimal: "5.55".
    QTest::newRow("5.5,5: second point refused") << true << "5.5,5" << "5.55" << "5.55";
    QTest::newRow("number box takes the pad's comma") << false << "5,5" << "5.5" << "5.5";
    QTest::newRow("number box, leading pad comma") << false << ",5" << "0.5" << "0.5";
    QTest::newRow("number box takes the pad's point") << false << "1.5" << "1.5" << "1.5";
    // clang-format on
}

void TstNumberBox::decimalPointFromPad() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, left);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NumberBox* box = form.box(isDecimal);
    // The number box's line edit stands just before the decimal box. For the number box, Tab from
    // the plain box is expected to wrap round to the start; the hasFocus check that follows
    // confirms the box was reached.
    QWidget* before = isDecimal ? static_cast<QWidget*>(form.number->txtText()) : form.other;
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(box->txtText()->hasFocus());

    // Each character becomes the matching key with KeypadModifier, the way the numeric pad sends
    // it. keyClick derives the text from the key code.
    for (QChar c : keys) {
        const Qt::Key key = c == u','   ? Qt::Key_Comma
                            : c == u'.' ? Qt::Key_Period
                                        : Qt::Key(Qt::Key_0 + c.digitValue());
        QTest::keyClick(box->txtText(), key, Qt::KeypadModifier);
    }
    QCOMPARE(box->text(), typed);
    // TabFocusReason moves focus the way the keyboard would, and leaving is what turns the text
    // into its final form.
    form.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->text(), left);
}

void TstNumberBox::pasteByKeys_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    const int ctrlV = Qt::Key_V, shiftInsert = Qt::Key_Insert;
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // The whole text is selected, as entering the box leaves it.
    // clang-format off
    QTest::newRow("12,5") << true << "12,5" << ctrlV << ctrl << "12.5";
    // A clipboard the box cannot read is refused, and the selected "0.00" stays.
    QTest::newRow("abc") << true << "abc" << ctrlV << ctrl << "0.00";
    // Four decimals are refused as a whole, not cut down to two, so the old text stays.
    QTest::newRow("too many decimals, refused whole") << true << "1.2345" << ctrlV << ctrl << "0.00";
    QTest::newRow("Shift+Insert") << true << "12,5" << shiftInsert << shift << "12.5";
    QTest::newRow("number box, comma is the point") << false << "12,5" << ctrlV << ctrl << "12.5";
    QTest::newRow("number box, Shift+Insert") << false << "2,5" << shiftInsert << shift << "2.5";
    // clang-format on
}

void TstNumberBox::pasteByKeys() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, clipboard);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NumberBox* box = form.box(isDecimal);
    box->setFocus();
    // Everything is selected, as entering by Tab leaves it, so the paste replaces the whole text.
    box->txtText()->selectAll();
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(box->txtText(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box->text(), expected);
}

// In these rows the pasted text is judged together with the text it lands in, not on its own.
void TstNumberBox::pasteJudgedWhole_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("toolTip"); // the limits' message at the box, "" for none

    // clang-format off
    QTest::newRow("exponent") << false << "none" << "7" << 0 << 1 << "1e12" << "7" << "";
    QTest::newRow("word") << true << "" << "7.00" << 0 << 4 << "abc" << "7.00" << "";
    QTest::newRow("minus") << false << "none" << "7" << 0 << 1 << "-5" << "7" << "";
    QTest::newRow("two commas") << false << "none" << "7" << 0 << 1 << "1,2,3" << "7" << "";
    // Space, no-break space, thin space and narrow no-break space between digit groups are all
    // dropped before the text is judged.
    QTest::newRow("group space") << true << "" << "0.00" << 0 << 4 << "12 500,50" << "12500.50" << "";
    QTest::newRow("group no-break space") << true << "" << "0.00" << 0 << 4 << "12\u00a0500,50" << "12500.50" << "";
    QTest::newRow("group thin space") << true << "" << "0.00" << 0 << 4 << "12\u2009500,50" << "12500.50" << "";
    QTest::newRow("group narrow no-break space") << true << "" << "0.00" << 0 << 4 << "12\u202f500,50" << "12500.50"
                                                 << "";
    // The space in front and the trailing newline are trimmed, and the comma becomes a point.
    QTest::newRow("blanks around") << false << "none" << "7" << 0 << 1 << " 2,5\n" << "2.5" << "";
    // "2" is selected in "123", and "9,5" replaces it: "1" + "9.5" + "3" = "19.53".
    QTest::newRow("replaces the selection") << false << "none" << "123" << 1 << 1 << "9,5" << "19.53" << "";
    QTest::newRow("inserted at the caret") << false << "none" << "12" << 2 << 0 << "3,5" << "123.5" << "";
    // "1.5" with "2.5" at its end would hold two points, so the paste is refused and the text
    // stays.
    QTest::newRow("second point with the box's text") << false << "none" << "1.5" << 3 << 0 << "2,5" << "1.5" << "";
    QTest::newRow("leading point") << false << "none" << "7" << 0 << 1 << ",5" << "0.5" << "";
    // "12.3" with "45" at the end would be "12.345", three decimals. The paste is refused, and the
    // tool tip gives the price message with the decimal-count sentence.
    QTest::newRow("money box, third decimal with the box's text") << true << "" << "12.3" << 4 << 0 << "45" << "12.3"
                                                                  << priceMessage + " Знаков после запятой — не больше 2.";
    QTest::newRow("price of 13 digits") << true << "" << "0.00" << 0 << 4 << "1234567890123" << "0.00" << priceMessage;
    // The price limit itself is accepted once the group spaces are dropped.
    QTest::newRow("price at its limit") << true << "" << "0.00" << 0 << 4 << "999 999 999 999,99"
                                        << "999999999999.99" << "";
    QTest::newRow("quantity of 10 digits") << false << "quantity" << "1" << 0 << 1 << "1000000000" << "1"
                                           << quantityMessage;
    QTest::newRow("discount 150") << false << "discount" << "0" << 0 << 1 << "150" << "0" << discountMessage;
    // "15" with "0" at the caret makes 150, over 100, so it is refused with the discount message.
    QTest::newRow("discount 150 from the box's text") << false << "discount" << "15" << 2 << 0 << "0" << "15"
                                                      << discountMessage;
    // clang-format on
}

void TstNumberBox::pasteJudgedWhole() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, limits);
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QFETCH(QString, toolTip);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NumberBox* box = form.box(isDecimal);
    // Limits are set before prepare, so the text already in place is not judged against the new
    // limits.
    box->setLimits(limitsNamed(limits, isDecimal));
    prepare(box, start, selStart, selLength);
    // Hiding the tool tip first stops one left over from an earlier row from being read as this
    // row's.
    QToolTip::hideText();
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(box->txtText(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), expected);
    QCOMPARE(QToolTip::text(), toolTip);
}

void TstNumberBox::limitsWhereTyped_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("toolTip");

    // Typed over the whole text, as entering the box leaves it.
    // clang-format off
    QTest::newRow("discount 150") << false << "discount" << "150" << "15" << discountMessage;
    QTest::newRow("discount 100") << false << "discount" << "100" << "100" << "";
    QTest::newRow("discount 7,5") << false << "discount" << "7,5" << "7.5" << "";
    // The third "5" would be a third decimal. It is dropped, and the tool tip adds the
    // decimal-count sentence to the discount message.
    QTest::newRow("discount, third decimal") << false << "discount" << "10,555" << "10.55"
                                             << discountMessage + " Знаков после запятой — не больше 2.";
    // The tenth digit would pass the quantity limit, so the text stops at nine digits.
    QTest::newRow("quantity of 10 digits") << false << "quantity" << "1000000000" << "100000000" << quantityMessage;
    // Quantity takes three decimals, so the final "5" is dropped and "0.000" is left.
    QTest::newRow("quantity, fourth decimal") << false << "quantity" << "0,0005" << "0.000"
                                              << quantityMessage + " Знаков после запятой — не больше 3.";
    QTest::newRow("quantity at its limit") << false << "quantity" << "999999999,999" << "999999999.999" << "";
    QTest::newRow("price of 13 digits") << true << "" << "1234567890123" << "123456789012" << priceMessage;
    // Default limits take thirteen whole digits and four decimals without complaint.
    QTest::newRow("number box without limits") << false << "" << "1234567890123,4567" << "1234567890123.4567" << "";
    // clang-format on
}

void TstNumberBox::limitsWhereTyped() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, limits);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(QString, toolTip);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NumberBox* box = form.box(isDecimal);
    box->setLimits(limitsNamed(limits, isDecimal));
    // The box's own text is kept with all of it selected, as entering the box leaves it, so the
    // first key replaces it.
    prepare(box, box->text(), 0, box->text().size());
    QToolTip::hideText();
    QTest::keyClicks(box->txtText(), keys);
    QCOMPARE(box->text(), expected);
    QCOMPARE(QToolTip::text(), toolTip);
}

void TstNumberBox::limitsOnOk_data() {
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QString>("text");
    // Limits on a number the program set are not judged: "quantity 0 stored" passes where the same
    // 0 typed does not.
    QTest::addColumn<bool>("typed"); // false: set by the program, as a stored value is
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("quantity 0 typed") << "quantity" << "0" << true << quantityMessage;
    QTest::newRow("quantity 0,5 typed") << "quantity" << "0,5" << true << "";
    QTest::newRow("quantity 0 stored") << "quantity" << "0" << false << "";
    QTest::newRow("discount 0 typed") << "discount" << "0" << true << "";
    // 150 breaks the discount limit, but it is set by the program, so confirming raises nothing.
    QTest::newRow("discount 150 stored") << "discount" << "150" << false << "";
    // clang-format on
}

void TstNumberBox::limitsOnOk() {
    QFETCH(QString, limits);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QString, message);

    // user is made before the form; the test reads back the message boxes it records.
    ScriptedUser user;
    Form form;
    // The message box is expected to carry the window's title.
    form.setWindowTitle(QStringLiteral("Товар"));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.number->setLimits(limitsNamed(limits, false));
    // A valid value goes in first, so the typed rows replace a number the limits accept.
    form.number->setText(QStringLiteral("1"));
    form.number->setFocus();
    if (typed) {
        form.number->txtText()->selectAll();
        QTest::keyClicks(form.number->txtText(), text);
    } else {
        form.number->setText(text);
    }
    // Focus leaves the box before confirming, as when the user moves on to OK.
    form.other->setFocus();

    // confirmLimits and admitted give the same answer: true exactly when the row expects no
    // message.
    QCOMPARE(form.number->confirmLimits(), message.isEmpty());
    QCOMPARE(form.number->admitted(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(user.messages.empty());
        QVERIFY(form.other->hasFocus());
        return;
    }
    QCOMPARE(user.messages.size(), size_t(1));
    QCOMPARE(user.messages[0].text, message);
    QCOMPARE(user.messages[0].title, QStringLiteral("Товар"));
    QCOMPARE(user.messages[0].icon, QMessageBox::Warning);
    QCOMPARE(user.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // After a refusal the focus goes back into the box's line edit, so the user can correct the
    // value.
    QVERIFY(form.number->txtText()->hasFocus());
}

void TstNumberBox::contextMenuPaste_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    // The decimal box shows whether the menu's focus round trip is mistaken for leaving (7.00) or entering (all
    // selected) the box.
    // clang-format off
    QTest::newRow("at the caret") << "7" << 1 << 0 << "5" << "75";
    // The selected "7" is replaced and the pasted comma becomes a point.
    QTest::newRow("comma repaired") << "7" << 0 << 1 << "12,5" << "12.5";
    QTest::newRow("third decimal refused whole") << "7" << 0 << 1 << "1.2345" << "7";
    QTest::newRow("word refused, the text stays") << "7" << 1 << 0 << "слово" << "7";
    QTest::newRow("exponent refused") << "7" << 0 << 1 << "1e12" << "7";
    QTest::newRow("grouped with a no-break space") << "7" << 0 << 1 << "12\u00a0500,5" << "12500.5";
    // clang-format on
}

void TstNumberBox::contextMenuPaste() {
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    prepare(form.decimal, start, selStart, selLength);
    QApplication::clipboard()->setText(clipboard);

    QLineEdit* txt = form.decimal->txtText();
    const QPoint pos = txt->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, txt->mapToGlobal(pos));
    // The test expects the menu still open when sendEvent returns, and finds it as the active
    // popup.
    QApplication::sendEvent(txt, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());

    // QTRY_VERIFY runs the event loop until the popup has closed, so the paste has been handled by
    // the time the text is compared.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(form.decimal->text(), expected);
    // The focus round trip through the menu must leave the focus in the box's line edit.
    QVERIFY(txt->hasFocus());
}

void TstNumberBox::finalFormOnLeaving_data() {
    QTest::addColumn<bool>("isDecimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("number 1.50") << false << "1.50" << "1.5";
    // Leading zeros are dropped from a whole number when the box is left.
    QTest::newRow("number 007") << false << "007" << "7";
    QTest::newRow("number 12.") << false << "12." << "12";
    QTest::newRow("number 0.000") << false << "0.000" << "0";
    QTest::newRow("decimal 12") << true << "12" << "12.00";
    QTest::newRow("decimal .5") << true << ".5" << "0.50";
    // The third decimal is rounded, not cut: "2.675" becomes "2.68".
    QTest::newRow("decimal rounded") << true << "2.675" << "2.68";
    // The leading zeros go and the decimals are padded to two: "007.1" becomes "7.10".
    QTest::newRow("decimal 007.1") << true << "007.1" << "7.10";
    // clang-format on
}

void TstNumberBox::finalFormOnLeaving() {
    QFETCH(bool, isDecimal);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NumberBox* box = form.box(isDecimal);
    box->setFocus();
    box->setText(text);
    // While the box has the focus, the text is left exactly as set.
    QCOMPARE(box->text(), text); // still as typed while the box has the focus

    form.other->setFocus(Qt::TabFocusReason);
    QVERIFY(form.other->hasFocus());
    QCOMPARE(box->text(), expected);
}

void TstNumberBox::enteringSelectsAll() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The text is set before any focus, so the selection checked below comes from entering the
    // box.
    form.decimal->setText("12.50");
    QLineEdit* txt = form.decimal->txtText();

    // By Tab from the box before it.
    form.number->setFocus();
    QTest::keyClick(form.number->txtText(), Qt::Key_Tab);
    QVERIFY(txt->hasFocus());
    QCOMPARE(txt->selectedText(), QStringLiteral("12.50"));

    // By a click, which places the caret of its own accord.
    form.other->setFocus();
    // A click at x = 2 would put the caret near the start, yet entering the box this way still
    // selects everything.
    QTest::mouseClick(txt, Qt::LeftButton, {}, QPoint(2, txt->height() / 2));
    QVERIFY(txt->hasFocus());
    QCOMPARE(txt->selectedText(), QStringLiteral("12.50"));

    // A further click inside the box only moves the caret.
    QTest::mouseClick(txt, Qt::LeftButton, {}, QPoint(2, txt->height() / 2));
    QVERIFY(!txt->hasSelectedText());
}

void TstNumberBox::containerSeesEveryKey() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QString seen;
    // The key is passed by non-const reference, so the handler can change it or blank it with
    // QChar(). The lambda captures seen by reference and runs while the keys are sent.
    connect(form.number, &NumberBox::keyPress, form.number, [&seen](QChar& key) {
        seen += key;
        if (key == QLatin1Char(',')) key = QLatin1Char('.'); // the container may change a key...
        if (key == QLatin1Char('9')) key = QChar();          // ...or swallow it
    });
    prepare(form.number, "1", 1, 0);
    QLineEdit* txt = form.number->txtText();
    // With the clipboard empty, Ctrl+V only shows up in seen and adds no text.
    QApplication::clipboard()->clear(); // Ctrl+V pastes: nothing to paste here

    // Traced from "1": "a" and "-" are refused, "2" gives "12", the comma becomes a point for
    // "12.", and "9" is swallowed. The next comma becomes a point that is refused as a second
    // point, and "3" gives "12.3".
    type(txt, "a-2,9,3");
    type(txt, "v", Qt::ControlModifier);
    // seen holds every key before filtering, refused letters included, and Ctrl+V as character 22.
    QCOMPARE(seen, QStringLiteral("a-2,9,3") + QChar(22));
    // The changed comma passes as a point; the second one is then refused as a second point.
    QCOMPARE(form.number->text(), QStringLiteral("12.3"));
}

void TstNumberBox::hoverEvents() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.other->setFocus();
    QLineEdit* txt = form.number->txtText();
    QSignalSpy over(form.number, &NumberBox::mouseOver);
    QSignalSpy out(form.number, &NumberBox::mouseOut);
    // The enter event is built with the local point and its global mapping, and sent straight to
    // the line edit, as the pointer arriving would.
    const auto enter = [txt] {
        QEnterEvent e(QPointF(2, 2), txt->mapToGlobal(QPointF(2, 2)), txt->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(txt, &e);
    };
    const auto leave = [txt] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(txt, &e);
    };

    // Without focus, each entry and each exit of the pointer is announced once.
    enter();
    leave();
    QCOMPARE(over.count(), 1);
    QCOMPARE(out.count(), 1);

    // Entering the box counts as the pointer coming over it; while it has the focus the pointer changes nothing.
    form.number->setFocus();
    QCOMPARE(over.count(), 2);
    enter();
    leave();
    QCOMPARE(over.count(), 2);
    QCOMPARE(out.count(), 1);
    // Losing the focus gives the matching out, bringing that count to 2.
    form.other->setFocus();
    QCOMPARE(out.count(), 2);
}

void TstNumberBox::selection() {
    TextLineNumber box;
    box.setText("12345");
    // A negative length selects leftward from 4, covering positions 1 to 3, "234". selStart
    // reports the left end.
    box.txtText()->setSelection(4, -3); // selected right to left: the caret stands at 1
    QCOMPARE(box.selStart(), 1);
    QCOMPARE(box.selLength(), 3);
    QCOMPARE(box.selText(), QStringLiteral("234"));
    box.setSelStart(1);
    box.setSelLength(2);
    // "23" at 1 with length 2 is replaced by "9": "1" + "9" + "45" = "1945", and the caret ends
    // after the inserted text, at 2.
    box.setSelText("9");
    QCOMPARE(box.text(), QStringLiteral("1945"));
    QCOMPARE(box.selStart(), 2);
}

// QTEST_MAIN creates the application object and runs every private slot of the class in order.
QTEST_MAIN(TstNumberBox)
#include "tst_numberbox.moc"
