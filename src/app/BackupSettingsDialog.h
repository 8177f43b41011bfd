#pragma once
// "Настройки → Резервные копии…": where the automatic copies go and how many of them are kept. An empty folder box
// means the per-user folder the program chooses.

#include "controls/MarkerDialog.h"

class NumberBox;

class BackupSettingsDialog : public MarkerDialog {
    Q_OBJECT
public:
    explicit BackupSettingsDialog(QWidget* owner);
    // Writes what the dialog holds into the settings.
    void save() const;

protected:
    void ok() override;

private:
    QLineEdit* folder_ = nullptr;
    NumberBox* days_ = nullptr;
    NumberBox* weeks_ = nullptr;
    NumberBox* months_ = nullptr;
};

// The command: shows the dialog and keeps what was confirmed.
void mnuSettingsBackup(QWidget* owner);
