#pragma once
// The one place a failed write is shown: the data layer reports the reason, the command shows it here.

class Database;
class QString;
class QWidget;

// "Изменения не сохранены: <reason>." in one message box.
void reportWriteFailure(QWidget* parent, const QString& reason);
// The same with the database's last error as the reason.
void reportWriteFailure(QWidget* parent, const Database& db);
// The same, except for a write refused because another window changed or deleted the record first: then staleText,
// which names the record ("Заказ № 300 изменён или удалён в другом окне. Изменения не сохранены."). True for that
// refusal, which no new try can mend.
bool reportWriteFailure(QWidget* parent, const Database& db, const QString& staleText);
