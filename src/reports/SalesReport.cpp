/*
 * A dialog that gathers the choices of the period report: month or whole year, the year, the month
 * and the status filter. request() reads the widgets into a PeriodRequest, which both OK and the
 * export buttons use. The year box's text is repaired when the box loses focus, before each arrow
 * step and before OK, so the request reads a whole year. OK writes the report page and stores the
 * chart's bars in chart_ for chartData(). It closes the dialog only when the page was written.
 */
#include "reports/SalesReport.h"

#include "base/Clock.h"
#include "reports/DialogParts.h"
#include "reports/ReportTables.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {
namespace {

// The arrows clamp to this range after repairing the text, so 2099 stepped up stays 2099 and a
// year below 2000 becomes 2000.
constexpr int firstYear = 2000;
constexpr int lastYear = 2099;

QToolButton* arrow(Qt::ArrowType type, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    // Holding an arrow keeps stepping. The arrows never take focus, so a click does not move focus
    // away from the year box.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(11);
    return b;
}

} // namespace

SalesReport::SalesReport(Database& db, OrderKind kind, QWidget* owner)
    : MarkerDialog(owner, QStringLiteral("Отчет")), db_(db), kind_(kind) {
    setObjectName(QStringLiteral("rep_Sales"));
    const QDate today = Clock::today();

    auto* span = new QGroupBox(QStringLiteral("Отчет"), this);
    month_ = new QRadioButton(QStringLiteral("За месяц"), span);
    month_->setObjectName(QStringLiteral("Option1"));
    month_->setChecked(true);
    year_ = new QRadioButton(QStringLiteral("За год"), span);
    year_->setObjectName(QStringLiteral("Option2"));
    auto* spanLayout = new QVBoxLayout(span);
    spanLayout->addWidget(month_);
    spanLayout->addWidget(year_);
    spanLayout->addStretch(1);

    auto* period = new QGroupBox(QStringLiteral("Период"), this);
    yearBox_ = new QLineEdit(QString::number(today.year()), period);
    yearBox_->setObjectName(QStringLiteral("Text1"));
    // Routes the year box's events through eventFilter so its FocusOut triggers the repair.
    yearBox_->installEventFilter(this);
    // The up-down spinner beside the year box.
    auto* spinner = new QWidget(period);
    spinner->setObjectName(QStringLiteral("UpDown1"));
    auto* up = arrow(Qt::UpArrow, QStringLiteral("UpDownUp"), spinner);
    auto* down = arrow(Qt::DownArrow, QStringLiteral("UpDownDown"), spinner);
    auto* spinnerLayout = new QVBoxLayout(spinner);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->setSpacing(0);
    spinnerLayout->addWidget(up);
    spinnerLayout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { stepYear(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepYear(-1); });
    months_ = new QComboBox(period);
    months_->setObjectName(QStringLiteral("Combo2"));
    for (int m = 1; m <= 12; ++m)
        months_->addItem(monthName(m));
    // Index 0 is January, so the month is shifted down here and request() adds 1 back.
    months_->setCurrentIndex(today.month() - 1);
    auto* periodLayout = new QGridLayout(period);
    auto* yearLabel = new QLabel(QStringLiteral("Год:"), period);
    yearLabel->setBuddy(yearBox_);
    auto* monthLabel = new QLabel(QStringLiteral("Месяц:"), period);
    monthLabel->setBuddy(months_);
    periodLayout->addWidget(yearLabel, 0, 0);
    periodLayout->addWidget(yearBox_, 0, 1);
    periodLayout->addWidget(spinner, 0, 2);
    periodLayout->addWidget(monthLabel, 1, 0);
    periodLayout->addWidget(months_, 1, 1, 1, 2);
    // The month list is usable only while "За месяц" is checked; choosing "За год" disables it.
    connect(month_, &QRadioButton::toggled, months_, &QWidget::setEnabled);

    status_ = new StatusBox(QStringLiteral("Статус заказов"), this);
    // This label is never shown. Its text carries the kind, "0" for sales and "1" for purchases,
    // under the name Label1.
    auto* mode = new QLabel(kind == OrderKind::Sales ? QStringLiteral("0") : QStringLiteral("1"), this);
    mode->setObjectName(QStringLiteral("Label1"));
    mode->hide();

    arrange(this, {span, period, status_}, makeButtons());
    // The export builds its table from whatever the widgets hold when it is clicked.
    addExportButtons(this, [this] { return periodTable(db_, request()); });
}

PeriodRequest SalesReport::request() const {
    PeriodRequest r;
    r.kind = kind_;
    r.wholeYear = year_->isChecked();
    r.month = months_->currentIndex() + 1;
    // toInt gives 0 for text that is not a number; ok() repairs the text before calling this.
    r.year = yearBox_->text().toInt();
    r.status = status_->filter();
    return r;
}

void SalesReport::repairYear() {
    yearBox_->setText(reports::repairYear(yearBox_->text(), Clock::today()));
}

void SalesReport::stepYear(int step) {
    repairYear();
    // The repair comes first, so the step starts from a real year rather than from partly typed
    // text.
    yearBox_->setText(QString::number(std::clamp(yearBox_->text().toInt() + step, firstYear, lastYear)));
}

bool SalesReport::eventFilter(QObject* watched, QEvent* event) {
    // The event still goes on to the base filter after the repair.
    if (watched == yearBox_ && event->type() == QEvent::FocusOut) repairYear();
    return MarkerDialog::eventFilter(watched, event);
}

void SalesReport::ok() {
    // Enter in the year box confirms without leaving it: the year is repaired as leaving it would.
    repairYear();
    // The dialog closes only if `written` accepts the outcome; with no orders or a failed write,
    // it stays open.
    if (written(this, writePeriodReport(db_, request(), reportPath(), &chart_))) accept();
}

} // namespace reports
