#include "data/ChangeWatcher.h"

#include "data/Database.h"
#include "data/PgConnection.h"
#include "data/PgSchema.h"

#include <QSocketNotifier>
#include <libpq-fe.h>

ChangeWatcher::ChangeWatcher(Database& db, QObject* parent) : QObject(parent) {
    pg::Connection* own = db.server();
    if (!own) return;
    DbError error;
    listener_ = own->another(&error);
    if (!listener_) return;
    if (!listener_->exec(QByteArray("LISTEN ") + pgschema::changeChannel).ok()) {
        listener_.reset();
        return;
    }
    ownPid_ = own->backendPid();
    notifier_ = new QSocketNotifier(qintptr(PQsocket(listener_->handle())), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ChangeWatcher::read);
}

ChangeWatcher::~ChangeWatcher() = default;

bool ChangeWatcher::listening() const {
    return listener_ != nullptr;
}

void ChangeWatcher::read() {
    PGconn* c = listener_->handle();
    // A connection lost is not mended here: the database's own connection tells the user on its next statement.
    if (!PQconsumeInput(c)) return stop();
    QStringList tables;
    while (PGnotify* n = PQnotifies(c)) {
        const QString table = QString::fromUtf8(n->extra);
        if (n->be_pid != ownPid_ && !tables.contains(table)) tables << table;
        PQfreemem(n);
    }
    if (PQstatus(c) != CONNECTION_OK) stop();
    if (!tables.isEmpty()) emit changed(tables);
}

void ChangeWatcher::stop() {
    // Called from the notifier's own signal: it goes once that has returned.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
    listener_.reset();
}
