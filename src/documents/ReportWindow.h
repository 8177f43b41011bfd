#pragma once
// The viewer "Просмотр" of every document, card and list the program writes into "out.htm" of the working folder.
// It reads the file afresh each time it becomes the active window, so it always shows what the file holds now.

#include <QDialog>

namespace documents {

class HtmlPane;

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget* parent = nullptr);
    HtmlPane* pane() const { return pane_; }
    static QString pagePath(); // "out.htm" in the working folder

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reread();

    HtmlPane* pane_ = nullptr;
    bool stale_ = true; // shown nothing yet, or been away since it last read the file
};

// Shows "out.htm" modally, maximised, over the parent.
void showReport(QWidget* parent);

} // namespace documents
