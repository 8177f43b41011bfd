// The date box as a user meets it: dates typed key by key in the ways people type them, pasted by keys and by the
// context menu, and what it keeps of the date edit it is.
#include "TestSupport.h"
#include "controls/DateBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

const QDate start(2024, 12, 20);

// A shown, active window with the box between two plain text boxes, so the focus can come from either side.
class Form : public QWidget {
public:
    Form() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        show();
        activateWindow();
    }
    QLineEdit* text() const { return box->findChild<QLineEdit*>(); }

    QLineEdit* before = new QLineEdit(this);
    DateBox* box = new DateBox(start, this);
    QLineEdit* after = new QLineEdit(this);
};

enum Entry { ByTab, ByBacktab, ByClickInDay, ByClickInYear };

// The focus comes into the box the way the user brings it.
void enter(Form& form, Entry entry) {
    if (entry == ByTab || entry == ByBacktab) {
        QLineEdit* from = entry == ByTab ? form.before : form.after;
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(from, Qt::Key_Tab, entry == ByTab ? Qt::NoModifier : Qt::ShiftModifier);
        return;
    }
    // A click in the middle of the section: on the caret position between its two digits.
    QLineEdit* text = form.text();
    const int position = entry == ByClickInDay ? 1 : 8;
    int x = 0;
    while (x < text->width() && text->cursorPositionAt(QPoint(x, text->height() / 2)) < position)
        ++x;
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
}

// Types each character as its own key press to the widget with the keyboard, as a Russian keyboard gives it: "."
// unshifted, "," and "/" with Shift pressed first; on the numeric pad (pad) every key carries the pad's modifier and
// "," is its decimal key. "\b" is Backspace.
void type(const QString& keys, bool pad) {
    for (QChar c : keys) {
        QWidget* w = QApplication::focusWidget();
        if (c == u'\b') {
            QTest::keyClick(w, Qt::Key_Backspace);
            continue;
        }
        const Qt::Key key = c == u'.'   ? Qt::Key_Period
                            : c == u',' ? Qt::Key_Comma
                            : c == u'/' ? Qt::Key_Slash
                                        : Qt::Key(Qt::Key_0 + c.digitValue());
        Qt::KeyboardModifiers modifiers = pad ? Qt::KeypadModifier : Qt::NoModifier;
        if (!pad && (c == u',' || c == u'/')) {
            QTest::keyPress(w, Qt::Key_Shift);
            modifiers = Qt::ShiftModifier;
        }
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), modifiers);
        if (modifiers & Qt::ShiftModifier) QTest::keyRelease(w, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

} // namespace

class TstDateBox : public QObject {
    Q_OBJECT

private slots:
    void design();
    void typing_data();
    void typing();
    void pasteByKeys_data();
    void pasteByKeys();
    void contextMenuPaste_data();
    void contextMenuPaste();
    void outsideTheRange();
    void readOnly();
    void stepsAndSignals();
};

void TstDateBox::design() {
    DateBox box;
    QCOMPARE(box.displayFormat(), QStringLiteral("dd.MM.yyyy"));
    QVERIFY(box.calendarPopup());
    box.setDate(QDate(2026, 11, 5));
    QCOMPARE(box.text(), QStringLiteral("05.11.2026"));
}

void TstDateBox::typing_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<QDate>("expected");

    const QDate nov5(2026, 11, 5);
    // clang-format off
    QTest::newRow("05.11.2026") << int(ByTab) << "05.11.2026" << false << nov5;
    QTest::newRow("5.11.2026") << int(ByTab) << "5.11.2026" << false << nov5;
    QTest::newRow("05112026") << int(ByTab) << "05112026" << false << nov5;
    QTest::newRow("5,11,2026") << int(ByTab) << "5,11,2026" << false << nov5;
    QTest::newRow("5/11/2026") << int(ByTab) << "5/11/2026" << false << nov5;
    QTest::newRow("pad: 05,11,2026") << int(ByTab) << "05,11,2026" << true << nov5;
    QTest::newRow("pad: 5,11,2026") << int(ByTab) << "5,11,2026" << true << nov5;
    QTest::newRow("pad: 5/11/2026") << int(ByTab) << "5/11/2026" << true << nov5;
    // A separator in a section not yet complete moves on with what was typed there.
    QTest::newRow("1.1.2026") << int(ByTab) << "1.1.2026" << false << QDate(2026, 1, 1);
    QTest::newRow("1,02,2026") << int(ByTab) << "1,02,2026" << false << QDate(2026, 2, 1);
    QTest::newRow("31.12.2026") << int(ByTab) << "31.12.2026" << false << QDate(2026, 12, 31);
    QTest::newRow("29.02.2028") << int(ByTab) << "29.02.2028" << false << QDate(2028, 2, 29);
    QTest::newRow("a typo in the year put right") << int(ByTab) << "05.11.203\b26" << false << nov5;
    // However the box was entered, a typed date starts at the day.
    QTest::newRow("entered by Shift+Tab") << int(ByBacktab) << "05.11.2026" << false << nov5;
    QTest::newRow("clicked inside the day") << int(ByClickInDay) << "05.11.2026" << false << nov5;
    QTest::newRow("clicked inside the day, 5,11,2026") << int(ByClickInDay) << "5,11,2026" << false << nov5;
    // A click in a section types that section only.
    QTest::newRow("clicked inside the year") << int(ByClickInYear) << "2026" << false << QDate(2026, 12, 20);
    // clang-format on
}

void TstDateBox::typing() {
    QFETCH(int, entry);
    QFETCH(QString, keys);
    QFETCH(bool, pad);
    QFETCH(QDate, expected);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    enter(form, Entry(entry));
    QVERIFY(form.box->hasFocus());
    type(keys, pad);
    // Enter on the dialog's default button reads the date without the box losing the focus.
    QCOMPARE(form.box->date(), expected);
    form.after->setFocus(Qt::TabFocusReason);
    QCOMPARE(form.box->date(), expected);
    QCOMPARE(form.box->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
}

void TstDateBox::pasteByKeys_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QDate>("expected");

    const int ctrlV = Qt::Key_V, shiftInsert = Qt::Key_Insert;
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const QDate nov5(2026, 11, 5);
    // clang-format off
    QTest::newRow("05.11.2026") << "05.11.2026" << ctrlV << ctrl << nov5;
    QTest::newRow("5.11.2026") << "5.11.2026" << ctrlV << ctrl << nov5;
    QTest::newRow("stored form") << "2026-11-05" << ctrlV << ctrl << nov5;
    QTest::newRow("blanks around") << "  05.11.2026\n" << ctrlV << ctrl << nov5;
    QTest::newRow("blanks around the stored form") << " 2026-11-05 " << ctrlV << ctrl << nov5;
    QTest::newRow("commas") << "5,11,2026" << ctrlV << ctrl << nov5;
    QTest::newRow("Shift+Insert") << "05.11.2026" << shiftInsert << shift << nov5;
    QTest::newRow("Shift+Insert, stored form") << "2026-11-05" << shiftInsert << shift << nov5;
    // Refused whole: the date stays.
    QTest::newRow("word") << "завтра" << ctrlV << ctrl << start;
    QTest::newRow("31 April") << "31.04.2026" << ctrlV << ctrl << start;
    QTest::newRow("text after the date") << "05.11.2026 г." << ctrlV << ctrl << start;
    QTest::newRow("a number") << "2,5" << shiftInsert << shift << start;
    QTest::newRow("nothing") << "" << ctrlV << ctrl << start;
    // clang-format on
}

void TstDateBox::pasteByKeys() {
    QFETCH(QString, clipboard);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QDate, expected);

    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    enter(form, ByTab);
    QSignalSpy changed(form.box, &QDateEdit::dateChanged);
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(form.box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.box->date(), expected);
    QCOMPARE(changed.size(), expected == start ? 0 : 1);
    form.after->setFocus(Qt::TabFocusReason);
    QCOMPARE(form.box->date(), expected);
    QCOMPARE(form.box->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
}

void TstDateBox::contextMenuPaste_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("05.11.2026") << "05.11.2026" << false << QDate(2026, 11, 5);
    QTest::newRow("stored form with blanks") << " 2026-11-05 " << false << QDate(2026, 11, 5);
    QTest::newRow("no date") << "05.13.2026" << false << start;
    // The program runs with Qt's Russian texts, and the menu's paste is known by its text on older Qt.
    QTest::newRow("Russian menu") << "05.11.2026" << true << QDate(2026, 11, 5);
    QTest::newRow("Russian menu, no date") << "завтра" << true << start;
}

// The paste of the menu a right click opens in the text.
void TstDateBox::contextMenuPaste() {
    QFETCH(QString, clipboard);
    QFETCH(bool, russian);
    QFETCH(QDate, expected);

    QTranslator qtRussian;
    if (russian) {
        QVERIFY(qtRussian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&qtRussian);
    }
    const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&qtRussian); });
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    enter(form, ByClickInDay);
    QApplication::clipboard()->setText(clipboard);

    // The right click lands on the text under the mouse.
    QMenu* menu = openContextMenu(form.text(), QContextMenuEvent::Mouse);
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    QCOMPARE(paste->text().startsWith(QStringLiteral("&Paste")), !russian);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QCOMPARE(form.box->date(), expected);
    QCOMPARE(form.box->text(), expected.toString(QStringLiteral("dd.MM.yyyy")));
}

// A date outside the box's range is refused, pasted or typed; the box keeps its last date.
void TstDateBox::outsideTheRange() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.box->setDateRange(QDate(2024, 1, 1), QDate(2025, 12, 31));
    enter(form, ByTab);
    QApplication::clipboard()->setText(QStringLiteral("05.11.2026"));
    QTest::keyClick(form.box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.box->date(), start);
    QVERIFY(!form.box->pasteText(QStringLiteral("31.12.2023")));
    QVERIFY(form.box->pasteText(QStringLiteral("01.01.2024")));
    QCOMPARE(form.box->date(), QDate(2024, 1, 1));

    type(QStringLiteral("05.11.2026"), false);
    form.after->setFocus(Qt::TabFocusReason);
    QVERIFY(form.box->date() >= form.box->minimumDate() && form.box->date() <= form.box->maximumDate());
    QCOMPARE(form.box->date().year(), 2024);
}

void TstDateBox::readOnly() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.box->setReadOnly(true);
    enter(form, ByTab);
    type(QStringLiteral("05.11.2026"), false);
    QApplication::clipboard()->setText(QStringLiteral("05.11.2026"));
    QTest::keyClick(form.box, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!form.box->pasteText(QStringLiteral("05.11.2026")));
    QCOMPARE(form.box->date(), start);
}

// What the date edit does besides typing: the arrows step the section under the caret, the range holds, the signal
// tells each change, and the menu's steps work.
void TstDateBox::stepsAndSignals() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    enter(form, ByTab);
    QSignalSpy changed(form.box, &QDateEdit::dateChanged);
    QTest::keyClick(form.box, Qt::Key_Up);
    QCOMPARE(form.box->date(), QDate(2024, 12, 21));
    form.box->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(form.box, Qt::Key_Down);
    QCOMPARE(form.box->date(), QDate(2024, 11, 21));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toDate(), QDate(2024, 11, 21));

    // After the arrows the digits type the section the caret is in.
    type(QStringLiteral("03"), false);
    QCOMPARE(form.box->date(), QDate(2024, 3, 21));

    form.box->setMaximumDate(QDate(2024, 3, 21));
    // The menu key: to the widget with the keyboard.
    QMenu* menu = openContextMenu(form.box, QContextMenuEvent::Keyboard);
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QAction* up = actions.at(actions.size() - 2);
    QAction* down = actions.last();
    QVERIFY(!up->isEnabled()); // the last date of the range
    QVERIFY(down->isEnabled());
    down->trigger();
    menu->close();
    QCOMPARE(form.box->date(), QDate(2023, 3, 21)); // the year, where the typing left the caret
}

QTEST_MAIN(TstDateBox)
#include "tst_datebox.moc"
