/*
 * Looks up a buyer by exact name and returns the comment of the first record found, or "" when no
 * record matches.
 */
#include "documents/MailRecords.h"

#include "data/Recordset.h"
#include "data/SqlText.h"

namespace mail {

QString buyerComment(Database& db, const QString& name) {
    Recordset rs(db, QStringLiteral("SELECT Комментарий FROM Покупатели WHERE Наименование = ") + sql::quote(name));
    return rs.atEnd() ? QString() : rs.text(0);
}

} // namespace mail
