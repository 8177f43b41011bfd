// The search box over a list: each new row it finds is selected and announced once, so that the main window shows
// one card a row; what finds nothing, or the row already selected, changes nothing. Typing in the list starts a new
// search only while the list is shown.

#include "TestSupport.h"
#include "controls/ListView.h"
#include "controls/SearchBox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with the box over a list of names.
struct Form {
    QWidget window;
    ListView* list = new ListView(&window);
    SearchBox* box = new SearchBox(&window);

    Form() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(list);
        box->setList(list);
        list->addColumn(QStringLiteral("Наименование"), 2000);
        for (const char* name : {"Альфа", "Бета", "Бетон", "Гамма"})
            list->addRow({QString::fromUtf8(name)});
        list->setCurrentRow(0);
    }
};

} // namespace

class TstSearchBox : public QObject {
    Q_OBJECT

private slots:
    void foundOncePerRow_data() {
        QTest::addColumn<QStringList>("texts"); // the box's text, one after another
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<int>("selected");

        QTest::newRow("letter by letter") << QStringList{"б", "бе", "бет", "бето"} << QList<int>{1, 2} << 2;
        QTest::newRow("letter case ignored") << QStringList{"ГАМ"} << QList<int>{3} << 3;
        QTest::newRow("the selected row") << QStringList{"аль"} << QList<int>{} << 0;
        QTest::newRow("nothing found keeps the row") << QStringList{"бе", "бетонка"} << QList<int>{1} << 1;
    }
    void foundOncePerRow() {
        QFETCH(QStringList, texts);
        QFETCH(int, selected);
        Form form;
        QSignalSpy spy(form.box, &SearchBox::found);
        for (const QString& text : texts)
            form.box->setText(text);
        QList<int> found;
        for (const QList<QVariant>& args : spy)
            found << args.at(0).toInt();
        QTEST(found, "found");
        QCOMPARE(form.list->currentRow(), selected);
    }

    // Up, Down and an emptied box give the list the keyboard; typing in the list goes on in the box.
    void keyboardBetweenBoxAndList() {
        Form form;
        showActive(&form.window);
        form.box->setFocus();
        QTest::keyClick(form.box, Qt::Key_Down);
        QVERIFY(form.list->hasFocus());
        QCOMPARE(form.list->currentRow(), 0);

        // Keys go where the focus is: the first one to the list, which hands the typing to the box.
        for (const QString letter : {"Б", "е", "т", "о"})
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, letter, Qt::NoModifier);
        QVERIFY(form.box->hasFocus());
        QCOMPARE(form.box->text(), QStringLiteral("Бето"));
        QCOMPARE(form.list->currentRow(), 2);

        form.box->clear();
        QVERIFY(form.list->hasFocus());

        // A hidden list hands nothing over.
        form.box->setFocus();
        form.box->setText(QStringLiteral("а"));
        form.list->hide();
        emit form.list->typedText(QStringLiteral("г"));
        QCOMPARE(form.box->text(), QStringLiteral("а"));
    }
};

QTEST_MAIN(TstSearchBox)
#include "tst_searchbox.moc"
