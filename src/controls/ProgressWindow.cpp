/*
 * Lays out a wrapping label, a percent bar and one reject button in a dialog; setValue and value
 * pass straight through to the bar.
 */
#include "controls/ProgressWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* owner, const QString& caption, const QString& text) : QDialog(owner) {
    setObjectName(QStringLiteral("ProgressWindow"));
    // The flags keep only a title and a close box on the title bar; closing it, like the button,
    // rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(text, this);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    // The 0 to 100 range makes setValue take percents; QProgressBar leaves its value unchanged for
    // a number outside it.
    bar_->setRange(0, 100);
    bar_->setMinimumWidth(360);
    layout->addWidget(bar_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ProgressWindow::setValue(int percent) {
    bar_->setValue(percent);
}

int ProgressWindow::value() const {
    return bar_->value();
}
