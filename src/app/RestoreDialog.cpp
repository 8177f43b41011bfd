/*
 * Lists the backup copies of a database file for the user to pick one to restore. The copies come
 * from backup::copiesOf, from the folder backup::folderOf names. Each copy gets a row with its
 * date, time, size, order count and check result. The row carries the copy's path in Qt::UserRole.
 * Confirming, either through ok() or a double-click, stores the current row's path in chosen_ and
 * accepts. The "Другая копия…" button instead accepts with a path picked in a file dialog, so
 * chosen() is the single result either way.
 */
#include "app/RestoreDialog.h"

#include "base/Conventions.h"
#include "controls/Modal.h"
#include "data/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

RestoreDialog::RestoreDialog(QWidget* owner, const QString& databasePath)
    : MarkerDialog(owner, QStringLiteral("Восстановить из копии")) {
    setObjectName(QStringLiteral("RestoreDialog"));
    auto* layout = new QVBoxLayout(this);
    const QString folder = backup::folderOf(databasePath);
    const std::vector<backup::Copy> copies = backup::copiesOf(databasePath);
    auto* intro = new QLabel(
        copies.empty()
            ? QStringLiteral("Резервных копий файла «%1» в папке «%2» нет. Можно выбрать копию, сохранённую в другом "
                             "месте.")
                  .arg(QFileInfo(databasePath).fileName(), QDir::toNativeSeparators(folder))
            : QStringLiteral("Выберите копию, которой заменить файл «%1». Перед заменой программа сохранит копию "
                             "текущего файла, так что замену можно будет отменить.\nПапка копий: «%2».")
                  .arg(QFileInfo(databasePath).fileName(), QDir::toNativeSeparators(folder)),
        this);
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("CopyList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Размер"),
                            QStringLiteral("Заказов"), QStringLiteral("Проверка")});
    for (const backup::Copy& c : copies) {
        // Each copy is opened at the quick depth only, so listing many copies stays short; a
        // failed check replaces "пройдена" with its reason, stripped of a final full stop so it
        // reads as a table cell.
        const backup::Contents held = backup::examine(c.path, backup::Depth::Quick);
        QString check = QStringLiteral("пройдена");
        if (held.check) {
            check = held.check.reason;
            if (check.endsWith(QLatin1Char('.'))) check.chop(1);
        }
        // A negative order count means the copy's count could not be read, and the cell is left
        // blank rather than showing a number.
        auto* row = new QTreeWidgetItem(list_, {conv::date(c.made.date()),
                                                c.made.time().toString(QStringLiteral("HH:mm:ss")), sizeText(c.size),
                                                held.orders < 0 ? QString() : QString::number(held.orders), check});
        // The copy's path rides on column 0 under Qt::UserRole; ok() reads it back from there, so
        // the visible text never has to be parsed.
        row->setData(0, Qt::UserRole, c.path);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->setMinimumSize(560, 260);
    // The first row is made current so Restore works without a click; with no rows, ok() finds no
    // current item and does nothing.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
    layout->addWidget(list_);

    auto [restore, cancel] = makeButtons(QStringLiteral("RestoreButton"), QStringLiteral("CancelButton"));
    restore->setText(QStringLiteral("Восстановить"));
    // With no copies Restore stays disabled, while the other-copy button stays usable.
    restore->setEnabled(!copies.empty());
    auto* other = new QPushButton(QStringLiteral("Другая копия…"), this);
    other->setObjectName(QStringLiteral("OtherFileButton"));
    connect(other, &QPushButton::clicked, this, &RestoreDialog::chooseOtherFile);
    QHBoxLayout* row = buttonRow(restore, cancel);
    // Inserted at position 0, the other-copy button sits left of Restore and Cancel in the same
    // row.
    row->insertWidget(0, other);
    layout->addLayout(row);
}

int RestoreDialog::copyCount() const {
    return list_->topLevelItemCount();
}

QString RestoreDialog::sizeText(qint64 bytes) {
    // Below 1 MiB the size is rounded up to whole KB, with at least 1: 0 bytes gives "1 КБ", and
    // 319000 bytes gives (319000+1023)/1024 = 312, shown as "312 КБ".
    if (bytes < 1024 * 1024) return QStringLiteral("%1 КБ").arg(std::max<qint64>(1, (bytes + 1023) / 1024));
    // From 1 MiB on the size is rounded to a tenth of a MB: 1500000 bytes is 1.43, times 10 is
    // 14.3, rounded to 14, divided by 10 gives 1.4, formatted by conv::plain.
    return QStringLiteral("%1 МБ").arg(conv::plain(std::round(double(bytes) / (1024.0 * 1024.0) * 10) / 10));
}

void RestoreDialog::ok() {
    const QTreeWidgetItem* row = list_->currentItem();
    if (!row) return;
    chosen_ = row->data(0, Qt::UserRole).toString();
    accept();
}

void RestoreDialog::chooseOtherFile() {
    Modal::FileRequest r;
    r.kind = Modal::FileRequest::Open;
    r.title = QStringLiteral("Восстановить из копии");
    r.directory = QDir::homePath();
    r.lastFolder = true;
    r.filter = QStringLiteral("Базы данных Kamora (*.hbd);;Все файлы (*)");
    const QString path = Modal::file(this, r);
    // An empty path means the file dialog was cancelled, and this dialog stays open with chosen_
    // unchanged.
    if (path.isEmpty()) return;
    chosen_ = path;
    accept();
}
