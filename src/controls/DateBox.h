#pragma once
// The one date box of the program: a QDateEdit in the dd.MM.yyyy form with its calendar, that takes a date typed the
// way people type it ("05.11.2026", "5.11.2026", "05112026", with ",", "/" or the numeric pad's key between the
// parts) and takes a pasted date whole or not at all.

#include <QDateEdit>

class QMenu;

class DateBox : public QDateEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    // Sets the date the text names (conv::typedDate). A text that names no date, or one outside the box's range, is
    // refused whole with a beep and the date stays. False when refused.
    bool pasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // What the text box looked like after the last key this box handled: a digit continues the section it was
    // typing only when nothing has moved the caret or changed the text since.
    struct Trace {
        QString text;
        int cursor = -1;
        int selectionStart = -1;
        int section = -1; // the section being typed; -1 when no typing is under way
        bool operator==(const Trace&) const = default;
    };

    Trace trace(int section) const;
    int sectionIndexAt(int position) const;
    void typeDigit(QKeyEvent* e);
    void typeSeparator();
    QMenu* contextMenu();

    Trace typed_;
    // The last digit completed its section and the box moved on by itself: the separator the user types next only
    // says the same and must not move on a second time.
    bool movedOn_ = false;
};
