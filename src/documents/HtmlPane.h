#pragma once
// A generated page with the commands that go with it: print it through the printer dialog, set up the page, save it
// as HTML or as PDF. Both viewers show their pages in one. Nothing prints or saves before the whole page is in the
// view: a command given while the page loads waits for it, and a page that failed to load prints nothing. A long page
// arrives in parts (PageParts.h) under a progress row with "Отмена"; so does any print or save that may take a while.

#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
class QFrame;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTimer;
class QWebEngineView;

namespace documents {

class PdfPrinting;

class HtmlPane : public QWidget {
    Q_OBJECT
public:
    // separatorLine: a line between the buttons and the page, as on a tab of its own.
    explicit HtmlPane(QWidget* parent = nullptr, bool separatorLine = false);
    ~HtmlPane() override;

    // The longest page, in table rows, that is loaded whole; a longer one arrives in parts, the first of 200 rows.
    // It applies to the pages shown from then on; 0 gives back the usual 1,000.
    static void setWholePageRows(qsizetype rows);

    QWebEngineView* view() const { return view_; }
    // Shows the file; while a print or save runs, the page it works on stays until that has finished.
    void navigate(const QString& path);
    bool busy() const { return busy_; }
    // Rows of a long page in the view so far, and in the whole page; 0 of 0 for a page loaded at once.
    qsizetype rowsShown() const { return rowsShown_; }
    qsizetype rowsTotal() const { return rowsTotal_; }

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
    // The whole page is in the view: loaded, or its last part written.
    void pageComplete();
    // The first part of a long page is in the view.
    void firstPartShown();

private:
    struct Stream;

    void loadFinished(bool ok);
    bool startStream(const QString& path, QByteArray bytes);
    void writeNextPart();
    void pauseStream();  // "Отмена" while a long page arrives: what is shown stays, the rest comes when needed
    void resumeStream(); // "Показать все", or a print or save that needs the whole page
    void whenLoaded(std::function<void()> job);
    // Starts a print or save once the whole page is in the view; false when there is no page to work on.
    bool runJob(const QString& text, std::function<void()> job);
    void showJob();
    void showRows();
    void endJob();
    void cancelJob();
    void showProgress(const QString& text, qsizetype done, qsizetype total);
    void hideProgress();
    void renderPdf(std::function<void(const QByteArray&)> done, const QPageLayout& layout,
                   const QPageRanges& ranges = {});
    void printPages(const QByteArray& pdf);
    void printNextPage(quint64 generation);
    void tell(const QString& message);

    QWebEngineView* view_ = nullptr;
    QList<QPushButton*> buttons_;
    QWidget* progressRow_ = nullptr;
    QLabel* progressText_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* resume_ = nullptr;
    QTimer* progressDelay_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PdfPrinting> printing_;
    std::unique_ptr<Stream> stream_;
    std::function<void()> pending_;
    QString deferredPath_;
    QString jobText_;
    qsizetype rowsShown_ = 0;
    qsizetype rowsTotal_ = 0;
    // Bumped when the page is replaced, and when a print or save is cancelled: an answer of the renderer's that comes
    // later finds its number changed and does nothing.
    quint64 pageGeneration_ = 0;
    quint64 jobGeneration_ = 0;
    bool loading_ = false;
    bool loaded_ = false;
    bool busy_ = false;
    bool rendering_ = false; // the renderer makes a PDF
    std::function<void()> nextRender_;
    bool closing_ = false;
};

// A viewer window: its name and title, opening maximised with the content filling it.
void setUpViewer(QDialog* window, const QString& name, const QString& title, QWidget* content);

// The sunken line under a row of buttons.
QFrame* separator(QWidget* parent);

} // namespace documents
