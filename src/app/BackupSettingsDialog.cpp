/*
 * Edits where backups go and how many are kept. The constructor fills a folder field and three
 * period boxes from Settings, and ok() checks them before accepting. save() writes all four values
 * back. mnuSettingsBackup shows the dialog and calls save() only when run() reports acceptance, so
 * a cancelled dialog leaves Settings as they were.
 */
#include "app/BackupSettingsDialog.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "controls/Modal.h"
#include "controls/NumberBox.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds a number box held to NumberLimits::keptPeriods() and filled with the stored integer for
// key; the owner takes it as a child.
NumberBox* periodBox(QWidget* owner, const QString& name, Settings::Key key) {
    auto* box = new TextLineNumber(owner);
    box->setObjectName(name);
    box->setLimits(NumberLimits::keptPeriods());
    box->setText(QString::number(Settings::getInt(key)));
    return box;
}
} // namespace

BackupSettingsDialog::BackupSettingsDialog(QWidget* owner) : MarkerDialog(owner, QStringLiteral("Резервные копии")) {
    setObjectName(QStringLiteral("BackupSettingsDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("FolderBox"));
    folder_->setText(QDir::toNativeSeparators(Settings::get(Settings::Key::BackupFolder)));
    folder_->setPlaceholderText(QDir::toNativeSeparators(QDir(Paths::workDir()).filePath(QStringLiteral("backups"))));
    folder_->setMinimumWidth(420);
    form->addRow(QStringLiteral("Папка для копий:"), folder_);
    auto* hint = new QLabel(QStringLiteral("Пустое поле — папка, показанная в нём серым, в рабочей папке программы. "
                                           "Копии каждого файла лежат в папке с его именем. Лучше выбрать другой "
                                           "диск или папку, которая копируется в облако."),
                            this);
    hint->setWordWrap(true);
    form->addRow(QString(), hint);
    days_ = periodBox(this, QStringLiteral("DaysBox"), Settings::Key::BackupDays);
    weeks_ = periodBox(this, QStringLiteral("WeeksBox"), Settings::Key::BackupWeeks);
    months_ = periodBox(this, QStringLiteral("MonthsBox"), Settings::Key::BackupMonths);
    form->addRow(QStringLiteral("Хранить все копии, дней:"), days_);
    form->addRow(QStringLiteral("По одной в неделю, недель:"), weeks_);
    form->addRow(QStringLiteral("По одной в месяц, месяцев:"), months_);
    layout->addLayout(form);
    auto [okButton, cancelButton] = makeButtons();
    layout->addLayout(buttonRow(okButton, cancelButton));
}

void BackupSettingsDialog::ok() {
    const QString folder = folder_->text().trimmed();
    // An empty field is allowed and stands for the grey default folder. Any other text must be an
    // absolute path, judged after converting native separators.
    if (!folder.isEmpty() && QDir::isRelativePath(QDir::fromNativeSeparators(folder))) {
        Modal::message(this, QStringLiteral("Укажите полный путь к папке, например «/media/usb/Копии»."), windowTitle(),
                       QMessageBox::Information);
        folder_->setFocus();
        return;
    }
    // Stops at the first box whose value is outside its limits, leaving the dialog open.
    for (NumberBox* box : {days_, weeks_, months_})
        if (!box->confirmLimits()) return;
    accept();
}

void BackupSettingsDialog::save() const {
    // All four writes are made while one Settings::Batch is held, to the end of the method.
    const Settings::Batch once;
    // Stored trimmed and with forward slashes, so an empty field stays empty.
    Settings::set(Settings::Key::BackupFolder, QDir::fromNativeSeparators(folder_->text().trimmed()));
    const std::pair<NumberBox*, Settings::Key> periods[] = {{days_, Settings::Key::BackupDays},
                                                            {weeks_, Settings::Key::BackupWeeks},
                                                            {months_, Settings::Key::BackupMonths}};
    for (const auto& [box, key] : periods)
        Settings::setInt(key, box->text().toInt());
}

void mnuSettingsBackup(QWidget* owner) {
    BackupSettingsDialog dialog(owner);
    // The values saved here have already passed ok()'s checks, because run() only succeeds after
    // accept().
    if (dialog.run()) dialog.save();
    dialog.unload();
}
