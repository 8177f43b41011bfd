#pragma once
// What "Отправить по почте..." reads of a buyer: the comment, where users keep the buyer's e-mail (the record has no
// field of its own for one).

#include <QString>

class Database;

namespace mail {

// The comment of the buyer of that name, "" when there is none.
QString buyerComment(Database& db, const QString& name);

} // namespace mail
