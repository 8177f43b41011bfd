#pragma once
// Puts a copy of one file in the place of another so that no moment leaves the target half written: the copy is made
// under a staging name beside the target and forced to the disk, the old target is kept as "<target>.bak", and one
// rename puts the copy in place. Whatever fails on the way leaves the old target as it was and no staging file behind.
//
// Two steps, because a caller may have to let go of the target between them (the open database being made anew): the
// slow, failure-prone copy comes before it, the rename after.

#include "data/DbError.h"

#include <QString>

class FileReplace {
public:
    explicit FileReplace(const QString& target);
    // A copy staged and never put in place is removed.
    ~FileReplace();
    FileReplace(const FileReplace&) = delete;
    FileReplace& operator=(const FileReplace&) = delete;

    // Copies source to the staging name and forces it to the disk; the target is not touched.
    DbError stage(const QString& source);
    // Keeps the old target, where there is one, as its .bak and renames the staged copy over it.
    DbError commit();

    static QString stagingPath(const QString& target);
    static QString backupPath(const QString& target);

private:
    QString target_;
    bool staged_ = false;
};

// Both steps at once, for a target no one holds open.
DbError replaceFile(const QString& source, const QString& target);
