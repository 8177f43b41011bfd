#include "controls/TextLimit.h"

#include "controls/Modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// Cuts what goes past the limit, whichever way it came in: typing, a paste from the keyboard or the context menu, a
// drop. The box's own length limit would cut a paste without a word, so it is left at its default.
class Cut : public QValidator {
public:
    Cut(QLineEdit* box, int limit) : QValidator(box), box_(box), limit_(limit) {
        known_ = box->text().size();
        QObject::connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            known_ = text.size();
            if (!told_) return;
            told_ = false;
            Modal::message(box_->window(), QStringLiteral("Вставленный текст длиннее %1 знаков и обрезан.").arg(limit_),
                           QStringLiteral("Слишком длинный текст"), QMessageBox::Information);
        });
    }

    State validate(QString& text, int& pos) const override {
        if (text.size() <= limit_) return Acceptable;
        // One character more than there was is a key typed into a full box: refused, nothing to say.
        told_ = text.size() - known_ > 1;
        text.truncate(limit_);
        pos = std::min(pos, limit_);
        return Acceptable;
    }

private:
    QPointer<QLineEdit> box_;
    int limit_;
    int known_ = 0;
    mutable bool told_ = false;
};

} // namespace

void TextLimit::apply(QLineEdit* box, int limit) {
    box->setValidator(new Cut(box, limit));
}

void TextLimit::apply(QComboBox* box, int limit) {
    if (box->lineEdit()) apply(box->lineEdit(), limit);
}
