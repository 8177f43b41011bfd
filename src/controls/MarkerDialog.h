#pragma once
// The close protocol of the program's dialogs. A dialog never closes itself: "OK" checks its fields and hides it,
// "Отмена", Esc and the close box put "-cancel-" into its marker box and hide it. The command that showed it reads
// the dialog unless the marker says "-cancel-", then unloads it; a close attempt before that is refused, hides the
// dialog and counts as cancel. Every modal editing dialog derives from this and shows itself through run().

#include <QDialog>
#include <functional>
#include <utility>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The red "*" beside a required field.
QLabel* requiredMark(QWidget* parent = nullptr);
// A dialog's bottom row: "OK" and "Отмена" at the right; with legend, the required fields' mark and
// "- Обязательные поля" at the left.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel, bool legend = false);
// A button under the name its window's design gives it. Enter never presses it for having had the focus last: Enter
// belongs to the dialog's default button.
QPushButton* button(QWidget* parent, const QString& text, const char* name);

class MarkerDialog : public QDialog {
    Q_OBJECT
public:
    static const QString cancelMark; // "-cancel-"
    static const QString unloadMark; // "-unload-"

    // What the command's save made of "OK", which the dialog then does.
    enum class Saved {
        Close,  // hide as confirmed: written, or the command shows the dialog again itself
        Stay,   // stay open with everything typed: the write failed and the user was told why; he may try again
        Cancel, // hide as cancelled: nothing was written and a new try cannot do better (the record went elsewhere)
    };
    // Runs on "OK" once the dialog's own checks have passed, while the dialog is still shown: a command writes here,
    // so that a failed write never takes what was typed with it. Without one, "OK" just hides the dialog.
    void setSave(std::function<Saved()> save) { save_ = std::move(save); }

    // Shows the dialog modally (through the modal seam); true when it was confirmed with "OK".
    bool run();
    // The marker box reads "-cancel-", or the dialog was hidden without "OK".
    bool cancelled() const;
    // The caller's last step: "-unload-" into the marker box, then the dialog closes for good.
    void unload();

    // Hides the dialog as cancelled: "-cancel-" into the marker box.
    void reject() override;
    // What ok() calls once the fields pass: the save first, then hides the dialog as it says.
    void accept() override;

protected:
    MarkerDialog(QWidget* owner, const QString& caption);
    // The box that carries "-cancel-" and "-unload-"; a dialog whose name box is its marker passes that box.
    void setMarker(QLineEdit* box) { marker_ = box; }
    QLineEdit* marker() const { return marker_; }
    // "OK", or Enter where no control takes it for itself. Checks the fields, then calls accept() to hide.
    virtual void ok() = 0;
    // Whether Enter anywhere in the dialog means "OK" (a dialog with multi-line boxes may say no).
    virtual bool enterMeansOk() const { return true; }
    // The dialog is about to go for good.
    virtual void unloading() {}
    // The dialog is filled and about to be shown: what it holds now is what the user starts from.
    virtual void aboutToRun() {}
    // "OK" (the default button) and "Отмена" under the names the window's design gives them, wired to ok() and
    // reject(); the dialog lays them out.
    std::pair<QPushButton*, QPushButton*> makeButtons(const QString& okName = QStringLiteral("Command1"),
                                                      const QString& cancelName = QStringLiteral("Command2"));
    // A required name box: false, with "Заполните поле 'Наименование'" and the focus back in the box, while empty.
    bool requireName(QLineEdit* box);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* marker_ = nullptr;
    std::function<Saved()> save_;
    bool unloaded_ = false;
};
