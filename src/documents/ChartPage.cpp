/*
 * Builds a page with a button row, a separator and a white framed box holding the chart view, and
 * connects the two buttons to print and saveAsPicture. Both work from what the view currently
 * shows. Printing renders the view's viewport onto one printer page. Saving grabs the view as an
 * image and writes it as BMP or PNG.
 */
#include "documents/ChartPage.h"

#include "controls/Modal.h"
#include "controls/PrintDialogs.h"
#include "documents/Html.h"
#include "documents/HtmlPane.h"
#include "documents/PrintSetup.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

ChartPage::ChartPage(QWidget* parent) : QWidget(parent) {
    auto* buttonRow = new QWidget(this);
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* printButton = new QPushButton(QStringLiteral("Печать"), buttonRow);
    printButton->setObjectName(QStringLiteral("cmdPrintChart"));
    auto* saveButton = new QPushButton(QStringLiteral("Сохранить как BMP"), buttonRow);
    saveButton->setObjectName(QStringLiteral("cmdSaveChart"));
    // Turning off auto-default stops a button that gets the focus from becoming the button Enter
    // presses.
    for (QPushButton* b : {printButton, saveButton}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    connect(printButton, &QPushButton::clicked, this, &ChartPage::print);
    connect(saveButton, &QPushButton::clicked, this, &ChartPage::saveAsPicture);

    // The white box the chart stands in.
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("chartBox"));
    box->setFrameShape(QFrame::Box);
    // Auto-fill, with the palette's Window colour set to white, paints the box white behind the
    // chart.
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, Qt::white);
    box->setPalette(white);
    chartView_ = new QChartView(box);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setFrameShape(QFrame::NoFrame);
    auto* boxLayout = new QVBoxLayout(box);
    // The 1-pixel margins leave the box's frame line visible around the frameless view.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->addWidget(chartView_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttonRow);
    layout->addWidget(separator(this));
    layout->addWidget(box, 1);
}

QChart* ChartPage::chart() const {
    return chartView_->chart();
}

void ChartPage::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printLayout());
    printer.setCopyCount(1);
    // When the dialog is cancelled, nothing is printed.
    if (!Modal::print(this, &printer, QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize))
        return;
    // The chart is drawn straight onto the page, as large as the page allows; the window itself never changes.
    QPainter painter;
    // begin fails when the printer cannot be painted on, and then the page is left undrawn.
    if (!painter.begin(&printer)) return;
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const QRect source = chartView_->viewport()->rect();
    // The viewport's size is scaled to fit the printable area, keeping its proportions. For
    // example, an 800×600 viewport on a 6000×9000 page is limited by width and becomes 6000×4500.
    QSizeF target = QSizeF(source.size()).scaled(page, Qt::KeepAspectRatio);
    // The chart is drawn from the painter's origin, so it sits at the top left of the printable
    // area.
    chartView_->render(&painter, QRectF(QPointF(0, 0), target), source, Qt::KeepAspectRatio);
    painter.end();
}

void ChartPage::saveAsPicture() {
    QString path = Modal::saveDocument(this, QStringLiteral("Сохранить график как рисунок BMP"),
                                       QStringLiteral("Windows Bitmap (*.bmp);;PNG (*.png)"));
    if (path.isEmpty()) return;
    // The suffix picks the format. "png" writes PNG, and any other suffix or none writes BMP. With
    // no suffix, ".bmp" is appended, so "chart" becomes "chart.bmp".
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool png = suffix == QLatin1String("png");
    if (suffix.isEmpty()) path += QStringLiteral(".bmp");
    QImageWriter writer(path, png ? "png" : "bmp");
    // grab() renders the view at its current on-screen size. When the write fails, the user is
    // told which path could not be written.
    if (!writer.write(chartView_->grab().toImage()))
        Modal::message(this, cannotWriteMessage(path), window()->windowTitle(), QMessageBox::Warning);
}

} // namespace documents
