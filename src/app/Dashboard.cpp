/*
 * Builds the home dashboard's widgets. On the left are two captioned blocks of right-aligned value
 * labels: paid sales for the year, month and day, and the counts of all, unpaid and undelivered
 * orders. On the right, year and month option buttons sit over a bar chart. mainrep stores the
 * database, asks computeDashboard for today's figures, copies them into the labels and refills the
 * chart through showChart. Each option button stores its choice in the settings and reruns mainrep
 * with the stored pointer, so the owner must keep that pointer current. Sizes are given in twips
 * and converted with Twips.
 */
#include "app/Dashboard.h"
#include "app/MainParts.h"

#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Settings.h"
#include "base/Twips.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

// Colours for the line under the title band, the thin rules, the axis labels and the value axis's
// grid lines.
const QColor lineColour(0xFF, 0xE7, 0x75);
const QColor ruleColour(0xD9, 0xD9, 0xD9);
const QColor axisTextColour(0x70, 0x70, 0x70);
const QColor gridColour(0xEE, 0xEE, 0xEE);

// A flat coloured bar used as a horizontal rule. The height is clamped to at least 1 pixel, so a
// twips value that converts to 0 still shows.
QFrame* rule(QWidget* parent, const QColor& colour, int height) {
    auto* f = new QFrame(parent);
    f->setFixedHeight(std::max(1, height));
    f->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(colour.name()));
    return f;
}

// Section heading in the widget's own font, bold and at 9.75 points.
QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(9.75);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* boldLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Value cells read "0" until mainrep fills them. The object name lets them be found by name, and
// mouse selection lets a figure be copied.
QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A block of captions with their values at the right edge, one row every 240 twips.
QGridLayout* rows(const std::vector<std::pair<QString, QLabel*>>& items, QWidget* parent) {
    // The right margin keeps the values off the block's edge. Column 0 takes all the spare width,
    // which pushes the values to the right.
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, Twips::toPixelsX(90), 0);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(0);
    g->setColumnStretch(0, 1);
    int r = 0;
    for (const auto& [caption, value] : items) {
        auto* c = new QLabel(caption, parent);
        // Each row is at least 240 twips high, or the font's height plus 8 pixels when that is
        // taller, so a large font does not crowd the rows.
        c->setMinimumHeight(std::max(Twips::toPixelsY(240), c->fontMetrics().height() + 8));
        g->addWidget(c, r, 0);
        g->addWidget(value, r, 1);
        ++r;
    }
    return g;
}

} // namespace

HomeDashboard::HomeDashboard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeDashboard"));
    QLabel* band = titleBand(this, QStringLiteral("dashboardBand"));

    year_ = valueLabel(this, "labelYear");
    month_ = valueLabel(this, "labelMonth");
    day_ = valueLabel(this, "labelDay");
    total_ = valueLabel(this, "labelTotal");
    unpaid_ = valueLabel(this, "labelUnpaid");
    undelivered_ = valueLabel(this, "labelUndelivered");

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(heading(this, QStringLiteral("Объемы продаж")));
    left->addSpacing(Twips::toPixelsY(30));
    left->addWidget(rule(this, bandColour, 2));
    left->addSpacing(Twips::toPixelsY(60));
    auto* heads = new QHBoxLayout;
    // Same right margin as the rows block, so the "Сумма" heading lines up over the values.
    heads->setContentsMargins(0, 0, Twips::toPixelsX(90), 0);
    heads->addWidget(boldLabel(this, QStringLiteral("Период")));
    heads->addStretch(1);
    heads->addWidget(boldLabel(this, QStringLiteral("Сумма")));
    left->addLayout(heads);
    left->addSpacing(Twips::toPixelsY(45));
    left->addWidget(rule(this, ruleColour, 1));
    left->addSpacing(Twips::toPixelsY(60));
    left->addLayout(rows(
        {{QStringLiteral("За год"), year_}, {QStringLiteral("За месяц"), month_}, {QStringLiteral("За день"), day_}},
        this));
    left->addSpacing(Twips::toPixelsY(780));
    left->addWidget(heading(this, QStringLiteral("Продажи")));
    left->addSpacing(Twips::toPixelsY(30));
    left->addWidget(rule(this, bandColour, 2));
    left->addSpacing(Twips::toPixelsY(60));
    left->addLayout(rows({{QStringLiteral("Всего заказов"), total_},
                          {QStringLiteral("Не оплаченных"), unpaid_},
                          {QStringLiteral("Не доставленных"), undelivered_}},
                         this));
    left->addStretch(1);

    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The left column has a fixed width: 2820 twips, or thirty widths of the digit 0 in the
    // current font when that is wider, so long money figures still fit.
    leftBox->setFixedWidth(std::max(Twips::toPixelsX(2820), fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30));

    optionYear_ = new QRadioButton(QStringLiteral("За год"), this);
    optionYear_->setObjectName(QStringLiteral("optionYear"));
    optionMonth_ = new QRadioButton(QStringLiteral("За месяц"), this);
    optionMonth_->setObjectName(QStringLiteral("optionMonth"));
    // The group makes the two buttons exclusive. Year is checked by default until restoreOption
    // applies the stored choice.
    auto* group = new QButtonGroup(this);
    group->addButton(optionYear_);
    group->addButton(optionMonth_);
    optionYear_->setChecked(true);
    // clicked fires only on a user's click, not on setChecked, so restoreOption selects a button
    // without storing anything or rerunning the queries. Clicking the already-checked button fires
    // it again and refreshes the figures.
    connect(optionYear_, &QRadioButton::clicked, this, [this] { optionClicked(true); });
    connect(optionMonth_, &QRadioButton::clicked, this, [this] { optionClicked(false); });

    // One unnamed set. The legend is hidden, so its empty label never shows.
    set_ = new QBarSet(QString());
    set_->setColor(bandColour);
    set_->setBorderColor(bandColour);
    auto* series = new QBarSeries;
    series->setBarWidth(0.7);
    series->append(set_);
    // The tooltip names the bar by its 1-based row (month or day number) and its value in money
    // form. The index check keeps set_->at within the set's current size.
    connect(set_, &QBarSet::hovered, this, [this](bool on, int index) {
        if (on && index >= 0 && index < set_->count())
            QToolTip::showText(QCursor::pos(),
                               QStringLiteral("%1: %2").arg(index + 1).arg(conv::money(set_->at(index))), chartView_);
        else
            QToolTip::hideText();
    });

    chart_ = new QChart;
    chart_->addSeries(series);
    chart_->legend()->hide();
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundVisible(false);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(0, 4, 0, 0));

    QFont axisFont = font();
    // Axis labels are one point smaller than the widget's font, but never under 7 points.
    axisFont.setPointSizeF(std::max(7.0, axisFont.pointSizeF() - 1));
    axisX_ = new QBarCategoryAxis;
    axisX_->setGridLineVisible(false);
    axisX_->setLinePenColor(ruleColour);
    axisX_->setLabelsFont(axisFont);
    axisX_->setTruncateLabels(false); // a day's number stays readable even when the bars are narrow
    axisX_->setLabelsColor(axisTextColour);
    axisY_ = new QValueAxis;
    // The value axis shows whole numbers only.
    axisY_->setLabelFormat(QStringLiteral("%.0f"));
    axisY_->setGridLineColor(gridColour);
    axisY_->setLineVisible(false);
    axisY_->setLabelsFont(axisFont);
    axisY_->setLabelsColor(axisTextColour);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);

    // Thirty-one day numbers on a narrow chart would print over each other; hovering a bar still tells its row.
    connect(chart_, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        // Labels show only when each bar's share of the plot width is at least the width of the
        // highest number, n, plus one average character. Example: 31 days on a 300-pixel plot give
        // about 9.7 pixels per bar. If "31" plus a character is wider than that, every label
        // hides.
        const int n = int(axisX_->count());
        // No categories yet means no division and no change.
        if (n == 0) return;
        const QFontMetrics fm(axisX_->labelsFont());
        axisX_->setLabelsVisible(area.width() / n >= fm.horizontalAdvance(QString::number(n)) + fm.averageCharWidth());
    });

    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setFrameShape(QFrame::NoFrame);
    chartView_->setBackgroundBrush(Qt::white);
    // Minimum chart size is given in twips. The expanding policy lets the view take any extra
    // space.
    chartView_->setMinimumSize(Twips::toPixelsX(4485), Twips::toPixelsY(2415));
    chartView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* options = new QHBoxLayout;
    options->setContentsMargins(Twips::toPixelsX(30), 0, 0, 0);
    options->setSpacing(Twips::toPixelsX(360));
    options->addWidget(optionYear_);
    options->addWidget(optionMonth_);
    options->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(heading(this, QStringLiteral("Динамика продаж")));
    right->addSpacing(Twips::toPixelsY(30));
    right->addWidget(rule(this, bandColour, 2));
    right->addSpacing(Twips::toPixelsY(60));
    right->addLayout(options);
    right->addSpacing(Twips::toPixelsY(60));
    right->addWidget(chartView_, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(Twips::toPixelsX(270), Twips::toPixelsY(255), Twips::toPixelsX(270),
                             Twips::toPixelsY(270));
    // A wide gap separates the two columns. Only the right column stretches (factor 1), so
    // widening the window widens the chart.
    body->setSpacing(Twips::toPixelsX(960));
    body->addWidget(leftBox, 0);
    body->addLayout(right, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    outer->addSpacing(Twips::toPixelsY(45));
    // The line under the band is itself 45 twips thick, converted on the vertical scale.
    outer->addWidget(rule(this, lineColour, Twips::toPixelsY(45)));
    outer->addLayout(body, 1);

    // Twelve empty bars until the first mainrep, so the chart has its axes and a scale before any
    // database is open.
    showChart(QVector<double>(12, 0.0));
}

bool HomeDashboard::byYear() const {
    return optionYear_->isChecked();
}

// Reruns every query on each call, including each option click. db may be nullptr, and
// computeDashboard then gives "0.00" sums, zero counts and zero bars.
void HomeDashboard::mainrep(Database* db) {
    db_ = db;
    // byYear reads the button now checked. By the time optionClicked calls here, the click has
    // already moved the check.
    figures_ = computeDashboard(db, Clock::today(), byYear());
    year_->setText(figures_.year);
    month_->setText(figures_.month);
    day_->setText(figures_.day);
    total_->setText(QString::number(figures_.total));
    unpaid_->setText(QString::number(figures_.unpaid));
    undelivered_->setText(QString::number(figures_.undelivered));
    showChart(figures_.chart);
}

void HomeDashboard::restoreOption() {
    // Any stored value other than "Year" selects the month option.
    const bool year = Settings::get(Settings::Key::MainReport) == u"Year";
    (year ? optionYear_ : optionMonth_)->setChecked(true);
}

void HomeDashboard::optionClicked(bool year) {
    // The choice is stored before the refill, so restoreOption finds it next time.
    Settings::set(Settings::Key::MainReport, year ? QStringLiteral("Year") : QStringLiteral("Month"));
    mainrep(db_);
}

void HomeDashboard::showChart(const QVector<double>& values) {
    QStringList categories;
    // Categories are the 1-based row numbers: 1 to 12 for months, or 1 to N for the days of the
    // current month.
    for (int i = 1; i <= values.size(); ++i)
        categories << QString::number(i);
    // Emptying and refilling the one set keeps the series, the axes and the hover connection. Only
    // the values change.
    set_->remove(0, set_->count());
    set_->append(QList<qreal>(values.begin(), values.end()));
    axisX_->setCategories(categories);
    const double top = values.isEmpty() ? 0.0 : *std::max_element(values.begin(), values.end());
    // An empty period still gets a readable scale rather than a collapsed one.
    axisY_->setRange(0, top > 0 ? top : 1000);
    // applyNiceNumbers rounds the ends to tidy tick values. setMin(0) afterwards makes sure the
    // scale still starts at zero, whatever the rounding did.
    axisY_->applyNiceNumbers();
    axisY_->setMin(0);
}

// Read back from the bar set itself, so the result is what is drawn.
QVector<double> HomeDashboard::chartValues() const {
    QVector<double> v;
    for (int i = 0; i < set_->count(); ++i)
        v << set_->at(i);
    return v;
}

QStringList HomeDashboard::chartCategories() const {
    return axisX_->categories();
}

int HomeDashboard::chartSeriesCount() const {
    return int(chart_->series().size());
}

bool HomeDashboard::chartLegendVisible() const {
    return chart_->legend()->isVisible();
}
