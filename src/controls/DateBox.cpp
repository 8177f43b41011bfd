#include "controls/DateBox.h"

#include "base/Clock.h"
#include "base/Conventions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace {

// The program's date form; its separator is the one the date edit itself knows.
const QString format = QStringLiteral("dd.MM.yyyy");
const QChar separator = QLatin1Char('.');

// A key that types its text: no modifier but Shift and the numeric pad's.
bool typesText(const QKeyEvent& e) {
    return e.text().size() == 1 && !(e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool isDigit(const QKeyEvent& e) {
    return typesText(e) && e.text().at(0) >= u'0' && e.text().at(0) <= u'9';
}

// "," is what the numeric pad's decimal key types on a Russian keyboard; "/" is the other common way of writing dates.
bool isSeparator(const QKeyEvent& e) {
    return typesText(e) && QStringLiteral(".,/").contains(e.text().at(0));
}

bool isPaste(const QKeyEvent& e) {
    return e.matches(QKeySequence::Paste) || (e.key() == Qt::Key_Insert && e.modifiers() == Qt::ShiftModifier);
}

} // namespace

DateBox::DateBox(QWidget* parent) : DateBox(QDate(2000, 1, 1), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(format);
    setCalendarPopup(true);
}

bool DateBox::pasteText(const QString& text) {
    typed_ = {};
    movedOn_ = false;
    const QDate date = conv::typedDate(text);
    if (isReadOnly() || !date.isValid() || date < minimumDate() || date > maximumDate()) {
        QApplication::beep();
        return false;
    }
    setDate(date);
    return true;
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) return QDateEdit::keyPressEvent(e);
    if (isPaste(*e)) {
        pasteText(QApplication::clipboard()->text());
        return e->accept();
    }
    if (isDigit(*e)) return typeDigit(e);
    if (isSeparator(*e)) {
        typeSeparator();
        return e->accept();
    }
    const Trace before = trace(typed_.section);
    QDateEdit::keyPressEvent(e);
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        // Digits after a correction go on from the caret, as in any text box.
        typed_ = trace(currentSectionIndex());
        movedOn_ = false;
    } else if (trace(typed_.section) != before) {
        // Arrows, steps, Home and End end the typing; Shift or Ctrl pressed alone, as on the way to a "," or a "/",
        // do not.
        typed_ = {};
        movedOn_ = false;
    }
}

void DateBox::typeDigit(QKeyEvent* e) {
    if (!specialValueText().isEmpty() && date() == minimumDate()) {
        // A box that may stay empty shows no date; the first digit starts one at today's, typed over from the day.
        setDate(Clock::today());
        setSelectedSection(DaySection);
        typed_ = {};
    }
    if (typed_.section < 0 || trace(typed_.section) != typed_) {
        // The first digit replaces the whole section under the caret: the date edit refuses a digit into a section
        // that is full, and a click leaves the caret inside one without selecting it.
        const QLineEdit* edit = lineEdit();
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        setSelectedSection(sectionAt(sectionIndexAt(at)));
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(e);
    movedOn_ = currentSectionIndex() != before;
    typed_ = trace(currentSectionIndex());
}

void DateBox::typeSeparator() {
    if (movedOn_ && trace(typed_.section) == typed_) {
        movedOn_ = false;
        return;
    }
    // The date edit knows its own separator only: any of ours stands for it, and it moves to the next section with
    // what was typed in this one.
    QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QString(separator));
    QDateEdit::keyPressEvent(&dot);
    movedOn_ = false;
    typed_ = trace(currentSectionIndex());
}

void DateBox::focusInEvent(QFocusEvent* e) {
    QDateEdit::focusInEvent(e);
    typed_ = {};
    movedOn_ = false;
    // The date edit selects the year when Shift+Tab comes back to it; a date is typed from the day whichever way
    // the box was entered.
    if (e->reason() == Qt::BacktabFocusReason) setSelectedSection(sectionAt(0));
}

void DateBox::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = contextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
}

QMenu* DateBox::contextMenu() {
    QLineEdit* edit = lineEdit();
    QMenu* menu = edit->createStandardContextMenu();
    // Newer Qt names the menu's actions; older Qt is known by the text, translated as the menu translates it.
    const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") && !action->text().startsWith(pasteCaption)) continue;
        // The text box would put the clipboard in at the caret; a date goes in whole or not at all.
        disconnect(action, nullptr, edit, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteText(QApplication::clipboard()->text()); });
    }
    // The steps the date edit's own menu offers, under Qt's own (translated) names.
    menu->addSeparator();
    const StepEnabled steps = stepEnabled();
    QAction* up = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
    up->setEnabled(steps & StepUpEnabled);
    connect(up, &QAction::triggered, this, [this] { stepBy(1); });
    QAction* down = menu->addAction(QCoreApplication::translate("QAbstractSpinBox", "Step &down"));
    down->setEnabled(steps & StepDownEnabled);
    connect(down, &QAction::triggered, this, [this] { stepBy(-1); });
    return menu;
}

DateBox::Trace DateBox::trace(int section) const {
    const QLineEdit* edit = lineEdit();
    return {edit->text(), edit->cursorPosition(), edit->hasSelectedText() ? edit->selectionStart() : -1, section};
}

int DateBox::sectionIndexAt(int position) const {
    // Sections are counted by the separators before the position, so a section typed short ("5.11") still counts.
    const QString text = lineEdit()->text();
    int index = 0;
    for (int i = 0; i < position && i < text.size(); ++i)
        if (text.at(i) == separator) ++index;
    return std::min(index, sectionCount() - 1);
}
