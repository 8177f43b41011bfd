#include "controls/NumberBox.h"

#include "base/Conventions.h"
#include "base/Twips.h"

#include "controls/Modal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace {

const QChar backspaceKey(8);
const QChar pasteKey(22); // Ctrl+V

// The character a key press types, as the filter judges it: Ctrl+letter is its control character (so Ctrl+C,
// Ctrl+X and Ctrl+V are refused like any other), Backspace is character 8. A null QChar means the key types
// nothing (arrows, Delete, Enter, Escape, Ctrl+arrows) and is left to the text box and the dialog.
QChar typedCharacter(const QKeyEvent& e) {
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    const bool alt = e.modifiers() & Qt::AltModifier;
    const int key = e.key();
    if (key == Qt::Key_Backspace) return ctrl ? QChar(0x7f) : backspaceKey;
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(key - Qt::Key_A + 1);
        return {};
    }
    const QString text = e.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return {};
    return text.at(0);
}

} // namespace

QChar Only_Number(QChar key, const QString& text, int selStart, bool decimalBox, int selLength) {
    if (key != backspaceKey && !QStringLiteral("1234567890.").contains(key)) return {};
    const QChar separator = conv::isNumber(QStringLiteral("1.5")) ? QLatin1Char('.') : QLatin1Char(',');
    // A point typed over the selection replaces it: only a separator outside the selection makes it a second one.
    QString kept = text;
    if (selLength > 0) kept.remove(selStart, selLength);
    if (key == QLatin1Char('.') && kept.contains(separator)) return {};
    if (separator == QLatin1Char(',') && key == QLatin1Char('.')) key = separator;
    if (decimalBox && key != backspaceKey && !text.isEmpty()) {
        // Two decimals are typed once the separator is the third character from the end; the selection is
        // deliberately ignored, so a whole selected text (caret at 0) can still be typed over.
        const QChar third = text.size() >= 3 ? text.at(text.size() - 3) : text.at(0);
        if (third == separator && selStart >= text.size() - 2) return {};
    }
    return key;
}

class NumberBox::Inner : public QLineEdit {
public:
    explicit Inner(NumberBox* owner) : QLineEdit(owner), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QChar typed = typedCharacter(*e);
        // Shift+Insert pastes as Ctrl+V does, through the filter.
        if (typed.isNull() && e->matches(QKeySequence::Paste)) return pasteKeys(e);
        if (typed.isNull()) return QLineEdit::keyPressEvent(e);
        QChar key = typed;
        emit owner_->keyPress(key);
        if (key == pasteKey) return pasteKeys(e);
        if (key.isNull() || !typeThroughFilter(key)) e->accept();
    }

    // Types key as the filter lets it through; false when it is refused. A comma is the point: the Russian layout
    // types one, on its main keys and on the numeric pad. A point with nothing before it stands for "0.".
    bool typeThroughFilter(QChar key) {
        if (isReadOnly()) return false;
        const bool decimalBox = owner_->decimalBox_;
        if (key == QLatin1Char(',')) key = QLatin1Char('.');
        const int start = owner_->selStart();
        key = Only_Number(key, text(), start, decimalBox, selectionLength());
        if (key.isNull()) return false;
        if (key == backspaceKey) {
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QLineEdit::keyPressEvent(&plain);
            return true;
        }
        const bool leadingPoint = key == QLatin1Char('.') && start == 0;
        const QString inserted = leadingPoint ? QStringLiteral("0.") : QString(key);
        if (!withinLimits(QString(text()).replace(start, selectionLength(), inserted))) return false;
        insert(inserted);
        return true;
    }

    // A paste is taken whole or not at all: the clipboard must hold a number, and the box's text with the number in
    // place of the selection must keep the box's rules. Anything else is refused with a beep, never filtered into
    // another number ("1e12" would become 112).
    bool pasteWhole(const QString& pasted) {
        if (isReadOnly()) return false;
        std::optional<QString> number = conv::pastedNumber(pasted);
        const int start = owner_->selStart();
        if (number && start == 0 && number->startsWith(QLatin1Char('.'))) number->prepend(QLatin1Char('0'));
        if (!number) {
            QApplication::beep();
            return false;
        }
        const QString result = QString(text()).replace(start, selectionLength(), *number);
        if (result.count(QLatin1Char('.')) > 1) {
            QApplication::beep();
            return false;
        }
        if (!withinLimits(result)) return false;
        insert(*number);
        return true;
    }

    void pasteKeys(QKeyEvent* e) {
        pasteWhole(QGuiApplication::clipboard()->text());
        e->accept();
    }

    // Whether the text a key or a paste would leave keeps the box's decimals and maximum; when not, the user hears
    // it and reads why at the box, with no window to close.
    bool withinLimits(const QString& result) {
        const NumberLimits& limits = owner_->limits_;
        if (limits.fits(result)) return true;
        QApplication::beep();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), limits.refusal(result), this);
        return false;
    }

    // The menu's own "Paste" would put the clipboard in unjudged: it pastes through pasteWhole() instead.
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            // Qt names the action in later versions only; its caption (translated as the menu's) finds it in all.
            const bool paste = action->objectName() == QLatin1String("edit-paste") ||
                               action->text().startsWith(QLineEdit::tr("&Paste"));
            if (!paste) continue;
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this] { pasteWhole(QGuiApplication::clipboard()->text()); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        owner_->entering(e->reason());
    }

    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        owner_->leaving(e->reason());
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // The middle button pastes the selection where the system keeps one: through the same judge as any paste.
        if (e->button() == Qt::MiddleButton) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (clipboard->supportsSelection()) pasteWhole(clipboard->text(QClipboard::Selection));
            e->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
        // A click that brought the focus has placed the caret by now; entering the box still selects the whole
        // text, unless the user dragged a selection of their own.
        if (e->button() == Qt::LeftButton && owner_->selectAllOnRelease_ && !hasSelectedText()) selectAll();
        owner_->selectAllOnRelease_ = false;
    }

    void enterEvent(QEnterEvent* e) override {
        QLineEdit::enterEvent(e);
        if (!owner_->focused_) emit owner_->mouseOver();
    }

    void leaveEvent(QEvent* e) override {
        QLineEdit::leaveEvent(e);
        if (!owner_->focused_) emit owner_->mouseOut();
    }

private:
    NumberBox* owner_;
};

NumberBox::NumberBox(bool decimalBox, QWidget* parent)
    : QWidget(parent), decimalBox_(decimalBox), limits_(decimalBox ? NumberLimits::price() : NumberLimits()) {
    txt_ = new Inner(this);
    txt_->setObjectName(QStringLiteral("txtText"));
    // Every character must come through the key filter: no input method composing text past it, no drops.
    txt_->setAttribute(Qt::WA_InputMethodEnabled, false);
    txt_->setAcceptDrops(false);
    txt_->setText(decimalBox ? QStringLiteral("0.00") : QStringLiteral("0"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(txt_);
    setFocusProxy(txt_);
    setFocusPolicy(txt_->focusPolicy());
    setSizePolicy(txt_->sizePolicy());
    connect(txt_, &QLineEdit::textChanged, this, &NumberBox::textChanged);
    connect(txt_, &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

QLineEdit* NumberBox::txtText() const {
    return txt_;
}

QString NumberBox::text() const {
    return txt_->text();
}
void NumberBox::setText(const QString& text) {
    txt_->setText(text);
    edited_ = false;
}

bool NumberBox::isReadOnly() const {
    return txt_->isReadOnly();
}
void NumberBox::setReadOnly(bool locked) {
    txt_->setReadOnly(locked);
}
int NumberBox::maxLength() const {
    return txt_->maxLength();
}
void NumberBox::setMaxLength(int length) {
    txt_->setMaxLength(length);
}

int NumberBox::selStart() const {
    return txt_->hasSelectedText() ? txt_->selectionStart() : txt_->cursorPosition();
}
void NumberBox::setSelStart(int start) {
    txt_->setCursorPosition(start);
}
int NumberBox::selLength() const {
    return txt_->selectionLength();
}
void NumberBox::setSelLength(int length) {
    txt_->setSelection(selStart(), length);
}
QString NumberBox::selText() const {
    return txt_->selectedText();
}
void NumberBox::setSelText(const QString& text) {
    txt_->insert(text);
}

QSize NumberBox::sizeHint() const {
    return {Twips::toPixelsX(1500), std::max(Twips::toPixelsY(255), txt_->sizeHint().height())};
}

bool NumberBox::admitted() const {
    return !edited_ || limits_.admits(conv::toNumber(txt_->text()).value_or(0));
}

bool NumberBox::confirmLimits() {
    if (admitted()) return true;
    Modal::message(this, limits_.message, window()->windowTitle(), QMessageBox::Warning, QMessageBox::Ok);
    txt_->setFocus(Qt::OtherFocusReason);
    return false;
}

void NumberBox::textChanged(const QString& text) {
    emit change(text);
    // Setting the repaired text raises the change once more, and the repaired text is a number, so this ends there.
    if (!conv::isNumber(text)) txt_->setText(conv::fixNumber(text, QStringLiteral("0")));
}

void NumberBox::entering(Qt::FocusReason reason) {
    // A context menu or a switch to another window takes the focus only for a while: the user has not left the box.
    if (focused_ && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)) return;
    emit mouseOver();
    focused_ = true;
    txt_->selectAll();
    selectAllOnRelease_ = reason == Qt::MouseFocusReason;
}

void NumberBox::leaving(Qt::FocusReason reason) {
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    focused_ = false;
    emit mouseOut();
    txt_->setText(finalForm(txt_->text()));
}

QString NumberBox::finalForm(const QString& text) const {
    if (decimalBox_) return conv::money(text);
    return conv::plain(conv::toNumber(text).value_or(0));
}

TextLineNumber::TextLineNumber(QWidget* parent) : NumberBox(false, parent) {}

TextLineDecimal::TextLineDecimal(QWidget* parent) : NumberBox(true, parent) {}
