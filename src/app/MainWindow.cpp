#include "app/MainWindow.h"

#include "app/SectionModel.h"
#include "app/WelcomePanel.h"
#include "base/Modal.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "data/Database.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
const QString fileFilter = QStringLiteral("Базы данных Kamora (*.hbd)");

QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Kamora"));
    buildMenus();
    buildCentral();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu(QStringLiteral("Файл"));
    mnuFileNew = addItem(mnuFile, "mnuFileNew", QStringLiteral("Создать..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", QStringLiteral("Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFile->addSeparator();
    mnuFileClose = addItem(mnuFile, "mnuFileClose", QStringLiteral("Закрыть"));
    mnuFile->addSeparator();
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("Выход"));
    connect(mnuFileNew, &QAction::triggered, this, &MainWindow::createFile);
    connect(mnuFileOpen, &QAction::triggered, this, &MainWindow::openFileDialog);
    connect(mnuFileClose, &QAction::triggered, this, &MainWindow::closeFile);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

    // The four record menus, all captioned "Запись"; at most one is shown, the current section's.
    mnuPrih = bar->addMenu(QStringLiteral("Запись"));
    mnuPrih->setObjectName(QStringLiteral("mnuPrih"));
    addItem(mnuPrih, "mnuPrihAdd", QStringLiteral("Создать заказ..."));
    addItem(mnuPrih, "mnuPrihEdit", QStringLiteral("Изменить..."));
    addItem(mnuPrih, "mnuPrihDel", QStringLiteral("Удалить"));
    mnuPrih->addSeparator();
    QMenu* prihPrint = mnuPrih->addMenu(QStringLiteral("Печать"));
    addItem(prihPrint, "mnuPrihPrint1", QStringLiteral("Журнал заказов"));
    prihPrint->addSeparator();
    addItem(prihPrint, "mnuPrihPrintNakl", QStringLiteral("Накладная..."));
    addItem(prihPrint, "mnuPrihPrintCard", QStringLiteral("Карточка заказа"));

    mnuSales = bar->addMenu(QStringLiteral("Запись"));
    mnuSales->setObjectName(QStringLiteral("mnuSales"));
    addItem(mnuSales, "mnuSalesAdd", QStringLiteral("Создать заказ..."));
    addItem(mnuSales, "mnuSalesEdit", QStringLiteral("Изменить..."));
    addItem(mnuSales, "mnuSalesDel", QStringLiteral("Удалить"));
    mnuSales->addSeparator();
    QMenu* salesPrint = mnuSales->addMenu(QStringLiteral("Печать"));
    addItem(salesPrint, "mnuSalesPrint1", QStringLiteral("Журнал заказов"));
    salesPrint->addSeparator();
    addItem(salesPrint, "mnuSalesPrintNakl", QStringLiteral("Накладная (обычная)..."));
    addItem(salesPrint, "mnuSalesPrintShet", QStringLiteral("Счет на оплату..."));
    addItem(salesPrint, "mnuSalesPrintShFact", QStringLiteral("Счет-фактура..."));
    addItem(salesPrint, "mnuSalesPrintPko", QStringLiteral("Приходный кассовый ордер..."));
    addItem(salesPrint, "mnuSalesPrintCard", QStringLiteral("Карточка заказа..."));

    mnuProducts = bar->addMenu(QStringLiteral("Запись"));
    mnuProducts->setObjectName(QStringLiteral("mnuProducts"));
    addItem(mnuProducts, "mnuProductsAdd", QStringLiteral("Добавить группу/товар..."));
    addItem(mnuProducts, "mnuProductsEdit", QStringLiteral("Изменить..."));
    addItem(mnuProducts, "mnuProductsDel", QStringLiteral("Удалить"));
    mnuProducts->addSeparator();
    QMenu* productsPrint = mnuProducts->addMenu(QStringLiteral("Печать"));
    addItem(productsPrint, "mnuProductsPrintPriceList", QStringLiteral("Прайс-лист..."));
    addItem(productsPrint, "mnuProductsPrintCard", QStringLiteral("Карточка товара..."));

    mnuClient = bar->addMenu(QStringLiteral("Запись"));
    mnuClient->setObjectName(QStringLiteral("mnuClient"));
    addItem(mnuClient, "mnuClientAdd", QStringLiteral("Добавить..."));
    addItem(mnuClient, "mnuClientEdit", QStringLiteral("Изменить..."));
    addItem(mnuClient, "mnuClientDel", QStringLiteral("Удалить"));
    mnuClient->addSeparator();
    QMenu* clientPrint = mnuClient->addMenu(QStringLiteral("Печать"));
    addItem(clientPrint, "mnuClientPrint1", QStringLiteral("Журнал"));
    clientPrint->addSeparator();
    addItem(clientPrint, "mnuClientPrintCard", QStringLiteral("Карточка"));

    mnuView = bar->addMenu(QStringLiteral("Вид"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuViewAutoView = addItem(mnuView, "mnuViewAutoView", QStringLiteral("Автопросмотр"));
    mnuViewAutoView->setCheckable(true);
    mnuViewGrid = addItem(mnuView, "mnuViewGrid", QStringLiteral("Сетка в таблице"));
    mnuViewGrid->setCheckable(true);
    mnuViewGrid->setChecked(true);
    connect(mnuViewAutoView, &QAction::toggled, this,
            [](bool on) { Settings::setBool(Settings::Interface, QStringLiteral("AutoView"), on); });
    connect(mnuViewGrid, &QAction::toggled, this,
            [](bool on) { Settings::setBool(Settings::Interface, QStringLiteral("Grid"), on); });
    mnuView->addSeparator();
    QMenu* go = mnuView->addMenu(QStringLiteral("Перейти"));
    addItem(go, "mnuGoHome", QStringLiteral("Главная"), QKeySequence(Qt::Key_F3));
    go->addSeparator();
    addItem(go, "mnuGoProducts", QStringLiteral("Товары"), QKeySequence(Qt::Key_F4));
    go->addSeparator();
    addItem(go, "mnuGoPrih", QStringLiteral("Приход"), QKeySequence(Qt::Key_F5));
    addItem(go, "mnuGoSales", QStringLiteral("Расход"), QKeySequence(Qt::Key_F6));
    go->addSeparator();
    addItem(go, "mnuGoPost", QStringLiteral("Поставщики"), QKeySequence(Qt::Key_F7));
    addItem(go, "mnuGoClients", QStringLiteral("Покупатели"), QKeySequence(Qt::Key_F8));
    mnuView->addSeparator();
    QMenu* filter = mnuView->addMenu(QStringLiteral("Фильтр по заказам"));
    orderFilter_ = new QActionGroup(this);
    const QStringList captions = {QStringLiteral("Все"), QStringLiteral("Оплаченные"), QStringLiteral("Не оплаченные"),
                                  QStringLiteral("Отгруженные\\полученные"),
                                  QStringLiteral("Не отгруженные\\не полученные")};
    for (int i = 0; i < 5; ++i) {
        if (i == 1 || i == 3) filter->addSeparator();
        mnuViewOrders[i] = addItem(filter, QStringLiteral("mnuViewOrders%1").arg(i + 1), captions[i]);
        mnuViewOrders[i]->setCheckable(true);
        orderFilter_->addAction(mnuViewOrders[i]);
        connect(mnuViewOrders[i], &QAction::triggered, this, &MainWindow::saveOrderFilter);
    }

    mnuReports = bar->addMenu(QStringLiteral("Отчеты и графики"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    addItem(mnuReports, "mnuReportsSales", QStringLiteral("Расход..."));
    addItem(mnuReports, "mnuReportsPrih", QStringLiteral("Приход..."));
    mnuReports->addSeparator();
    addItem(mnuReports, "mnuReportsClients", QStringLiteral("Покупатели..."));
    addItem(mnuReports, "mnuReportsPost", QStringLiteral("Поставщики..."));

    mnuSettings = bar->addMenu(QStringLiteral("Настройки"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    addItem(mnuSettings, "mnuSettingsFirm", QStringLiteral("Информация о фирме..."));
    addItem(mnuSettings, "mnuSettingsCurrency", QStringLiteral("Валюта..."));

    mnuHelp = bar->addMenu(QStringLiteral("?"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    addItem(mnuHelp, "mnuHelpContents", QStringLiteral("Справка..."), QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    addItem(mnuHelp, "mnuHelpOnline", QStringLiteral("Kamora Online..."));
    mnuHelp->addSeparator();
    addItem(mnuHelp, "mnuHelpAbout", QStringLiteral("О программе..."));
}

void MainWindow::buildCentral() {
    stack_ = new QStackedWidget(this);
    welcome_ = new WelcomePanel(stack_);
    connect(welcome_, &WelcomePanel::createRequested, this, &MainWindow::createFile);
    connect(welcome_, &WelcomePanel::openRequested, this, &MainWindow::openFileDialog);

    work_ = new QWidget(stack_);
    auto* layout = new QVBoxLayout(work_);
    layout->setContentsMargins(0, 0, 0, 0);
    treeView1_ = new QTreeView(work_);
    treeView1_->setObjectName(QStringLiteral("TreeView1"));
    treeView1_->setModel(&sectionModel_);
    treeView1_->hide();
    homePanel_ = new QFrame(work_);
    homePanel_->setObjectName(QStringLiteral("homePanel"));
    homePanel_->hide();
    webBrowser1_ = new QWebEngineView(work_);
    webBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    webBrowser1_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    webBrowser1_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    layout->addWidget(homePanel_, 1);
    layout->addWidget(webBrowser1_, 1);

    stack_->addWidget(welcome_);
    stack_->addWidget(work_);
    setCentralWidget(stack_);
}

QString MainWindow::section() const {
    const QModelIndex i = treeView1_->currentIndex();
    return i.isValid() ? i.data().toString() : QString();
}

bool MainWindow::welcomeShown() const { return stack_->currentWidget() == welcome_; }
bool MainWindow::homePanelShown() const { return stack_->currentWidget() == work_ && !homePanel_->isHidden(); }

void MainWindow::hideRecordMenus() {
    for (QMenu* m : {mnuPrih, mnuSales, mnuProducts, mnuClient}) m->menuAction()->setVisible(false);
}

void MainWindow::startUp() {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                           : QRect(0, 0, 1280, 800);
    const int state = Settings::getInt(Settings::Interface, QStringLiteral("mainWindowState"), 2);
    startState_ = state == 2 ? Qt::WindowMaximized : state == 1 ? Qt::WindowMinimized : Qt::WindowNoState;
    if (startState_ == Qt::WindowNoState) {
        const double w = Settings::getTwips(Settings::Interface, QStringLiteral("mainWidth"),
                                            Twips::fromPixelsX(screen.width()) - 1000);
        const double h = Settings::getTwips(Settings::Interface, QStringLiteral("mainHeight"),
                                            Twips::fromPixelsY(screen.height()) - 1000);
        const double top = Settings::getTwips(Settings::Interface, QStringLiteral("mainTop"), 500);
        const double left = Settings::getTwips(Settings::Interface, QStringLiteral("mainLeft"), 500);
        resize(Twips::toPixelsX(w), Twips::toPixelsY(h));
        move(Twips::toPixelsX(left), Twips::toPixelsY(top));
    }

    mnuViewAutoView->setChecked(Settings::getBool(Settings::Interface, QStringLiteral("AutoView"), true));
    for (int i = 0; i < 5; ++i)
        if (auto mark = Settings::readBool(Settings::Interface, QStringLiteral("ViewOrders%1").arg(i + 1)))
            mnuViewOrders[i]->setChecked(*mark);
        else
            mnuViewOrders[i]->setChecked(i == 0);
    if (!orderFilter_->checkedAction()) mnuViewOrders[0]->setChecked(true);

    hideRecordMenus();
    homePanel_->hide();
    mnuFileClose->setEnabled(false);

    QString path = Settings::get(Settings::Interface, QStringLiteral("bdname"));
    if (!path.isEmpty() && !QFileInfo::exists(path)) path.clear();
    showNoFileState();
    if (!path.isEmpty()) openfile(path);
}

void MainWindow::showAtStart() {
    if (startState_ == Qt::WindowMaximized)
        showMaximized();
    else if (startState_ == Qt::WindowMinimized)
        showMinimized();
    else
        show();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    Settings::setInt(Settings::Interface, QStringLiteral("mainWindowState"), state);
    Settings::set(Settings::Interface, QStringLiteral("bdname"), basename_);
    if (state != 2) {
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        Settings::setTwips(Settings::Interface, QStringLiteral("mainWidth"), Twips::fromPixelsX(g.width()));
        Settings::setTwips(Settings::Interface, QStringLiteral("mainHeight"), Twips::fromPixelsY(g.height()));
        Settings::setTwips(Settings::Interface, QStringLiteral("mainTop"), Twips::fromPixelsY(g.top()));
        Settings::setTwips(Settings::Interface, QStringLiteral("mainLeft"), Twips::fromPixelsX(g.left()));
    }
    event->accept();
}

void MainWindow::saveOrderFilter() {
    for (int i = 0; i < 5; ++i)
        Settings::setBool(Settings::Interface, QStringLiteral("ViewOrders%1").arg(i + 1),
                          mnuViewOrders[i]->isChecked());
}

void MainWindow::writeBlankPage() {
    QFile f(Paths::workFile(QStringLiteral("temp.htm")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write("\xEF\xBB\xBF\r\n");
    f.close();
    webBrowser1_->setUrl(QUrl::fromLocalFile(f.fileName()));
}

bool MainWindow::openfile(const QString& path) {
    auto next = std::make_unique<Database>();
    if (!next->open(path)) {
        Modal::message(this, next->openFailureMessage(), QStringLiteral("Kamora"), QMessageBox::Critical);
        return false;
    }
    db_ = std::move(next);
    basename_ = path;
    setWindowTitle(QStringLiteral("Kamora - ") + QDir::toNativeSeparators(path));
    sections::treeRefresh(sectionModel_);
    treeView1_->expandAll();
    writeBlankPage();
    showHomeState();
    return true;
}

void MainWindow::showHomeState() {
    hideRecordMenus();
    treeView1_->setCurrentIndex(sectionModel_.index(0, 0));
    stack_->setCurrentWidget(work_);
    homePanel_->show();
    mnuFileClose->setEnabled(true);
    for (QMenu* m : {mnuView, mnuReports, mnuSettings}) m->menuAction()->setVisible(true);
}

void MainWindow::showNoFileState() {
    hideRecordMenus();
    homePanel_->hide();
    mnuFileClose->setEnabled(false);
    stack_->setCurrentWidget(welcome_);
    for (QMenu* m : {mnuView, mnuReports, mnuSettings}) m->menuAction()->setVisible(false);
}

void MainWindow::createFile() {
    Modal::FileRequest r;
    r.kind = Modal::FileRequest::Save;
    r.title = QStringLiteral("Создать базу данных");
    r.directory = Paths::programDir();
    r.filter = fileFilter;
    r.confirmOverwrite = true;
    const QString path = Modal::file(this, r);
    if (path.isEmpty()) return;

    // The template goes to a file beside the target first, so a failed copy never destroys what was there.
    const QString templ = Paths::programFile(QStringLiteral("normal.hbt"));
    const QString staging = path + QStringLiteral(".new");
    QFile::remove(staging);
    QString reason;
    if (!QFile::exists(templ)) {
        reason = QStringLiteral("не найден шаблон «%1».").arg(QDir::toNativeSeparators(templ));
    } else if (!QFile::copy(templ, staging)) {
        reason = QStringLiteral("нет доступа к папке или на диске нет места.");
    } else {
        QFile::setPermissions(staging, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const bool replacingOpen = db_ && QFileInfo(db_->path()) == QFileInfo(path);
        if (replacingOpen) db_.reset();
        if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(staging, path)) {
            QFile::remove(staging);
            reason = QStringLiteral("файл занят или защищён от записи.");
            if (replacingOpen) openfile(basename_);
        }
    }
    if (!reason.isEmpty()) {
        Modal::message(this,
                       QStringLiteral("Не удалось создать файл «%1»: %2").arg(QDir::toNativeSeparators(path), reason),
                       QStringLiteral("Kamora"), QMessageBox::Critical);
        return;
    }
    if (!openfile(path) && !db_) {
        basename_.clear();
        setWindowTitle(QStringLiteral("Kamora"));
        showNoFileState();
    }
}

void MainWindow::openFileDialog() {
    Modal::FileRequest r;
    r.kind = Modal::FileRequest::Open;
    r.title = QStringLiteral("Открыть базу данных");
    r.directory = Paths::programDir();
    r.filter = fileFilter;
    const QString path = Modal::file(this, r);
    if (path.isEmpty()) return;
    openfile(path);
}

void MainWindow::closeFile() {
    setWindowTitle(QStringLiteral("Kamora"));
    basename_.clear();
    showNoFileState();
    db_.reset();
}
