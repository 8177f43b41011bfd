#include "controls/MarkerDialog.h"

#include "controls/Modal.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel* requiredMark(QWidget* parent) {
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QStringLiteral("RequiredMark"));
    star->setStyleSheet(QStringLiteral("color: red;"));
    return star;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel, bool legend) {
    auto* row = new QHBoxLayout;
    if (legend) {
        auto* mark = new QHBoxLayout;
        mark->setSpacing(2);
        mark->addWidget(requiredMark());
        auto* text = new QLabel(QStringLiteral("- Обязательные поля"));
        text->setStyleSheet(QStringLiteral("color: grey;"));
        mark->addWidget(text);
        row->addLayout(mark);
    }
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

const QString MarkerDialog::cancelMark = QStringLiteral("-cancel-");
const QString MarkerDialog::unloadMark = QStringLiteral("-unload-");

MarkerDialog::MarkerDialog(QWidget* owner, const QString& caption) : QDialog(owner) {
    // No minimise, maximise or help boxes; a dialog with an owner stays out of the task bar and is centred on it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
}

bool MarkerDialog::run() {
    // Shown again after a refused name, the dialog must be answered again: the last "OK" no longer counts.
    setResult(QDialog::Rejected);
    aboutToRun();
    Modal::exec(this);
    return !cancelled();
}

bool MarkerDialog::cancelled() const {
    // Only "OK" accepts; a dialog hidden any other way has not been answered either.
    return (marker_ && marker_->text() == cancelMark) || result() != QDialog::Accepted;
}

void MarkerDialog::unload() {
    if (marker_) marker_->setText(unloadMark);
    unloaded_ = true;
    unloading();
    close();
}

std::pair<QPushButton*, QPushButton*> MarkerDialog::makeButtons(const QString& okName, const QString& cancelName) {
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(okName);
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(cancelName);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &MarkerDialog::reject);
    return {okButton, cancelButton};
}

bool MarkerDialog::requireName(QLineEdit* box) {
    if (!box->text().isEmpty()) return true;
    Modal::message(this, QStringLiteral("Заполните поле 'Наименование'"), QStringLiteral("Не заполнено поле"),
                   QMessageBox::Information);
    box->setFocus();
    return false;
}

void MarkerDialog::reject() {
    if (marker_) marker_->setText(cancelMark);
    QDialog::reject();
}

void MarkerDialog::accept() {
    // A marker box that reads "-cancel-" makes the dialog a cancelled one whatever else it holds: nothing to save.
    const bool marked = marker_ && marker_->text() == cancelMark;
    switch (save_ && !marked ? save_() : Saved::Close) {
    case Saved::Close:
        QDialog::accept();
        return;
    case Saved::Stay:
        return;
    case Saved::Cancel:
        MarkerDialog::reject(); // nothing left to save: no question of a dialog of its own
        return;
    }
}

void MarkerDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && enterMeansOk() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Handled here at once rather than through the default button's delayed animated click.
        event->accept();
        ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MarkerDialog::closeEvent(QCloseEvent* event) {
    if (unloaded_ || (marker_ && marker_->text() == unloadMark)) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}
