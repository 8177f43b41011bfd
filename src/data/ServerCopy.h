#pragma once
// Moving a business between its file and a server database, either way: every table, every row with its key, in one
// transaction on the side written to, so that the copy is whole or not there at all. Keys given on the new side go on
// after the highest key the old side ever gave, so no key is given twice to two different records.

#include "data/DbError.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class Database;

namespace servercopy {

// Called after each batch of rows with how many rows are copied of how many in all; false stops the copy, which then
// leaves nothing behind and ends with the reason cancelled().
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The reason a copy the caller stopped ends with.
QString cancelled();

// Copies every row of the open file into server: an open server database of ours without a single row, as
// Database::createOnServer leaves it. A database that holds rows is refused, and nothing is written to it.
DbError toServer(Database& file, Database& server, const Progress& progress = {});

// Copies every row of the open server database into a new file at path, which must not exist: the file is made as
// Database::create makes one, under a staging name beside path, and given its name only once all of it is on the disk.
DbError toFile(Database& server, const QString& path, const Progress& progress = {});

} // namespace servercopy
