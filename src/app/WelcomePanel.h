#pragma once
#include <QWidget>

class QPushButton;

// Covers the work area while no database file is open.
class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent = nullptr);
    QPushButton* createButton() const { return create_; }
    QPushButton* openButton() const { return open_; }

signals:
    void createRequested();
    void openRequested();

private:
    QPushButton* create_;
    QPushButton* open_;
};
