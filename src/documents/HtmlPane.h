#pragma once
// A generated page with the commands that go with it: print it through the printer dialog, set up the page, save it
// as HTML or as PDF. Both viewers show their pages in one. Nothing prints or saves before the page has loaded: a
// command given while the page loads waits for it, and a page that failed to load prints nothing.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
class QFrame;
class QPrinter;
class QPushButton;
class QWebEngineView;

namespace documents {

class HtmlPane : public QWidget {
    Q_OBJECT
public:
    // separatorLine: a line between the buttons and the page, as on a tab of its own.
    explicit HtmlPane(QWidget* parent = nullptr, bool separatorLine = false);
    ~HtmlPane() override;

    QWebEngineView* view() const { return view_; }
    // Shows the file; while a print or save runs, the page it works on stays until that has finished.
    void navigate(const QString& path);
    bool busy() const { return busy_; }

    void print();     // "Печать"
    void pageSetup(); // "Установки печати"
    void saveAsHtml();
    void saveAsPdf();
    // "Отправить по почте...": the page's PDF to the mail program, addressed to the e-mail the page names, if any.
    void sendByMail();

signals:
    // A print has gone to the printer, or failed to (the printing system tells the user why, if anyone).
    void printed(bool ok);
    // A save has finished, well or not (a failure has been told to the user by then).
    void saved(const QString& path, bool ok);

private:
    void loadFinished(bool ok);
    void whenLoaded(std::function<void()> job);
    void startJob();
    void endJob();
    void tell(const QString& message);

    QWebEngineView* view_ = nullptr;
    QList<QPushButton*> buttons_;
    std::unique_ptr<QPrinter> printer_;
    std::function<void()> pending_;
    QString deferredPath_;
    bool loading_ = false;
    bool loaded_ = false;
    bool busy_ = false;
    bool closing_ = false;
};

// A viewer window: its name and title, opening maximised with the content filling it.
void setUpViewer(QDialog* window, const QString& name, const QString& title, QWidget* content);

// The sunken line under a row of buttons.
QFrame* separator(QWidget* parent);

} // namespace documents
