/*
 * Shows a failed write in one message box, with the reason given, the database's last error, or,
 * for a stale record, the caller's text.
 */
#include "controls/WriteFailure.h"

#include "controls/Modal.h"
#include "data/Database.h"

void reportWriteFailure(QWidget* parent, const QString& reason) {
    // An empty reason still gives a readable message.
    const QString why = reason.isEmpty() ? QStringLiteral("неизвестная ошибка") : reason;
    Modal::message(parent, QStringLiteral("Изменения не сохранены: %1.").arg(why), QStringLiteral("Kamora"),
                   QMessageBox::Critical);
}

void reportWriteFailure(QWidget* parent, const Database& db) {
    reportWriteFailure(parent, db.error());
}

bool reportWriteFailure(QWidget* parent, const Database& db, const QString& staleText) {
    // Any other failure gets the general message and false.
    if (db.lastError().kind != DbError::Kind::Stale) {
        reportWriteFailure(parent, db);
        return false;
    }
    Modal::message(parent, staleText, QStringLiteral("Kamora"), QMessageBox::Warning);
    return true;
}
