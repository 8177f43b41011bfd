#pragma once
// The full check of a database file's structure, and a count of the order lines whose order is gone. It reads every
// page (a second and more for a large file the system has not cached), so it is no part of opening the file: it runs in
// the background, on a read-only connection of its own, while the program already works on the file.

#include "data/DbError.h"

#include <QObject>
#include <memory>
#include <thread>

class Database;

class IntegrityCheck : public QObject {
    Q_OBJECT
public:
    explicit IntegrityCheck(QObject* parent = nullptr);
    ~IntegrityCheck() override;

    // Starts checking the file db has open, dropping a check under way. Whenever db waits to write, the check lets go
    // of the file and starts over once the write is done, so that a save never waits for it.
    void start(Database& db);
    // Drops the check under way: its connection is closed when this returns, and its result is never reported.
    void stop();
    // The same without waiting for the check to let go: for the program's end, which must not wait for a check of a
    // large file to reach a point where it can stop. Its connection closes on its own thread.
    void abandon();
    bool running() const;

    struct Run;

signals:
    // The result of a check that was not dropped: kind None for a sound file, Corrupt with the damaged tables named
    // for a damaged one, another kind when the file could not be checked (another program holds it, it is gone).
    void finished(const QString& path, const DbError& result);
    // Before finished, for a sound file: count order lines whose order is gone. The program leaves them where they
    // are (no order shows them, no stock moves by them), so the user may want to know.
    void strayLinesFound(const QString& path, int count);

private:
    std::shared_ptr<Run> run_;
    std::thread thread_;
};
