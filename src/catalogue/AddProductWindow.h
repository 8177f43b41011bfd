#pragma once
// What the picker and the quantity prompt share: a fixed window centred on its owner, and the close protocol of the
// program's dialogs. The window never closes itself: "OK" hides it, "Отмена", Esc and the close box put "-cancel-"
// into its marker box and hide it. The caller reads the window unless the marker says "-cancel-", then unloads it;
// a close attempt before that is refused, hides the window and counts as cancel.

#include <QDialog>

class QLineEdit;

class AddProductWindow : public QDialog {
    Q_OBJECT
public:
    // The marker box reads "-cancel-", or the window was hidden without "OK".
    bool cancelled() const;
    // The caller's last step: "-unload-" into the marker box, then the window closes for good.
    void unload();

    void reject() override;

protected:
    AddProductWindow(QWidget* owner, const QString& caption);
    // The box that carries "-cancel-" and "-unload-".
    void setMarker(QLineEdit* box) { marker_ = box; }
    // "OK", or Enter where no control takes it for itself.
    virtual void ok() = 0;
    // The window is about to go for good.
    virtual void unloading() {}

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* marker_ = nullptr;
};
