#pragma once
// Why an operation of the data layer failed: a kind the caller can act on, and the reason in words for the user.
// The data layer never shows it; the windows above decide how.

#include <QString>

struct DbError {
    enum class Kind {
        None,
        Missing,    // no file at the path
        NotAFile,   // a folder, a device or a pipe
        Unreadable, // no permission to read
        NotOurs,    // not a Kamora file of a version this program knows, or it holds what the template never has
        Corrupt,
        Busy,     // another program holds the file
        ReadOnly, // the file or its folder cannot be written
        Moved,    // the file was moved or deleted while open
        Full,
        Refused,       // the file's own rule (a check, a trigger) refused the write
        Stale,         // the record was changed or deleted by another window since this one read it
        NeedsPassword, // the server asks a password that neither the user's password file nor the caller gave
        WrongPassword, // the server did not take the password the caller gave (or the user's name with it)
        Failed,        // anything else the engine reports
    };
    Kind kind = Kind::None;
    QString reason;

    explicit operator bool() const { return kind != Kind::None; }
    // A file that is gone or is not ours is forgotten; a busy or unreadable one may open next time.
    bool fileRefused() const {
        return kind == Kind::Missing || kind == Kind::NotAFile || kind == Kind::NotOurs || kind == Kind::Corrupt;
    }
};
