#include "app/LiveRefresh.h"

#include "app/Dashboard.h"
#include "app/MainWindow.h"
#include "base/Sections.h"
#include "controls/ListView.h"
#include "data/ChangeWatcher.h"
#include "data/Tables.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

// At most one refresh in this time: a burst of saves on other computers redraws the list once, and the list stays
// still long enough to be clicked.
constexpr int pauseMs = 200;

// What each section's list shows, and how it is read again.
struct Follow {
    const QString& section;
    QStringList tables;
    void (MainWindow::*reload)();
};

const std::vector<Follow>& follows() {
    static const std::vector<Follow> all = {
        {sections::products, {tables::groups, tables::products}, &MainWindow::ProductsRefresh},
        {sections::buyers, {tables::buyers}, &MainWindow::ClientRefresh},
        {sections::suppliers, {tables::suppliers}, &MainWindow::postRefresh},
        // The lines are the preview's card of the selected order.
        {sections::sales, {tables::sales, tables::salesLines}, &MainWindow::OrderRefresh},
        {sections::purchases, {tables::purchases, tables::purchaseLines}, &MainWindow::prihRefresh}};
    return all;
}

} // namespace

LiveRefresh::LiveRefresh(MainWindow& window) : QObject(&window), window_(window) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LiveRefresh::refresh);
}

LiveRefresh::~LiveRefresh() = default;

void LiveRefresh::watch(Database* db) {
    timer_.stop();
    tables_.clear();
    if (blocker_) blocker_->removeEventFilter(this);
    blocker_.clear();
    watcher_.reset();
    if (!db) return;
    watcher_ = std::make_unique<ChangeWatcher>(*db);
    connect(watcher_.get(), &ChangeWatcher::changed, this, &LiveRefresh::told);
}

bool LiveRefresh::listening() const {
    return watcher_ && watcher_->listening();
}

void LiveRefresh::told(const QStringList& tables) {
    for (const QString& t : tables)
        tables_.insert(t);
    schedule();
}

void LiveRefresh::schedule() {
    if (timer_.isActive() || blocker_) return;
    timer_.start(last_.isValid() ? int(std::max<qint64>(0, pauseMs - last_.elapsed())) : 0);
}

bool LiveRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched == blocker_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        blocker_->removeEventFilter(this);
        blocker_.clear();
        schedule();
    }
    return false;
}

void LiveRefresh::refresh() {
    if (tables_.isEmpty() || !window_.database()) return;
    if (QWidget* dialog =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activePopupWidget()) {
        blocker_ = dialog;
        dialog->installEventFilter(this);
        // A dialog deleted without being hidden first ends the wait too.
        connect(dialog, &QObject::destroyed, this, &LiveRefresh::schedule);
        return;
    }
    const QSet<QString> changed = std::exchange(tables_, {});
    last_.start();
    if (window_.homePanelShown()) {
        if (changed.contains(tables::sales)) window_.dashboard()->mainrep(window_.database());
        return;
    }
    for (const Follow& f : follows())
        if (window_.section() == f.section &&
            std::any_of(f.tables.begin(), f.tables.end(), [&](const QString& t) { return changed.contains(t); }))
            return reloadList(f.reload);
}

void LiveRefresh::reloadList(void (MainWindow::*reload)()) {
    ListView& list = *window_.recordList();
    const int row = list.currentRow();
    // A group and a product may carry the same number: the row is the record of that kind with that key.
    const std::optional<qlonglong> key = row >= 0 ? list.keyOf(row) : std::nullopt;
    const bool group = row >= 0 && list.isGroupRow(row);
    // Up and down only: a wide first column is no row out of sight.
    const auto lines = [&list](int r) {
        const QRect rect = list.visualRect(list.model()->index(r, 0));
        return std::pair{rect.top(), rect.bottom()};
    };
    const int height = list.viewport()->height();
    const bool wasShown = row >= 0 && lines(row).second >= 0 && lines(row).first < height;
    const int scrolled = list.verticalScrollBar()->value();
    {
        ListView::Rebuild once(list);
        (window_.*reload)();
        if (key) {
            int found = -1;
            for (int r = 0; r < list.rowCount() && found < 0; ++r)
                if (list.keyOf(r) == key && list.isGroupRow(r) == group) found = r;
            // The record deleted elsewhere: the row that took its place, as after a delete here.
            list.setCurrentRow(found >= 0 ? found : std::min(row, list.rowCount() - 1));
        }
    }
    list.verticalScrollBar()->setValue(scrolled);
    // Rows added or taken above may push the selected one out of sight: the list then moves just enough to show it.
    if (const int now = list.currentRow();
        wasShown && now >= 0 && (lines(now).first < 0 || lines(now).second >= height))
        list.scrollTo(list.model()->index(now, 0));
    // The preview follows the selected record's new state; the focus stays where the user has it.
    window_.listClick();
}
