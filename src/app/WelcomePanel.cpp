/*
 * Builds the panel shown while no database is open: a title band from titleBand, a separator, a
 * heading, a second separator, the explanatory text and two buttons. The buttons' clicks are
 * forwarded as the panel's own createRequested and openRequested signals, so the owner connects to
 * those rather than to the buttons. An outer layout with no margins holds the band and first
 * separator edge to edge, and an inner padded layout holds the rest.
 */
#include "app/WelcomePanel.h"

#include "app/MainParts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each call makes a new 2-pixel bar, because one widget can occupy only one place in a layout and
// the panel needs two.
QFrame* line(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFixedHeight(2);
    f->setStyleSheet(QStringLiteral("background:#FFE775; border:none;"));
    return f;
}
} // namespace

WelcomePanel::WelcomePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WelcomePanel"));
    QLabel* band = titleBand(this, QStringLiteral("welcomeBand"));

    auto* heading = new QLabel(QStringLiteral("Добро пожаловать в Kamora"), this);
    heading->setObjectName(QStringLiteral("welcomeHeading"));
    heading->setStyleSheet(QStringLiteral("color:#EA9E00;"));
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(13.5);
    heading->setFont(headingFont);

    auto* text = new QLabel(
        QStringLiteral("Для работы с программой Вам необходимо создать новую базу данных или открыть существующую. "
                       "Для ознакомления с программой рекомендуется открыть демонстрационную базу данных demo.hbd, "
                       "которая находиться в одной папке с программой."),
        this);
    text->setObjectName(QStringLiteral("welcomeText"));
    text->setWordWrap(true);

    create_ = new QPushButton(QStringLiteral("Создать новую базу данных"), this);
    open_ = new QPushButton(QStringLiteral("Открыть существующую базу данных"), this);
    // Signal-to-signal connections: clicked's bool argument is dropped because the panel's signals
    // take none.
    connect(create_, &QPushButton::clicked, this, &WelcomePanel::createRequested);
    connect(open_, &QPushButton::clicked, this, &WelcomePanel::openRequested);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 16);
    body->setSpacing(10);
    body->addWidget(heading);
    body->addWidget(line(this));
    body->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create_);
    buttons->addWidget(open_);
    // The stretch keeps both buttons at their natural width on the left instead of sharing the
    // row.
    buttons->addStretch(1);
    body->addLayout(buttons);
    // Pushes the content to the top when the panel is taller than it needs.
    body->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    // Zero margins let the band and first separator span the full width, while body adds its own
    // 16/8/16/16 padding.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    outer->addWidget(line(this));
    outer->addLayout(body);
}
