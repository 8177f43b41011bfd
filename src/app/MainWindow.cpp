#include "app/MainWindow.h"

#include "app/Dashboard.h"
#include "app/LiveRefresh.h"
#include "app/MainParts.h"
#include "app/NavigationPane.h"
#include "app/SectionModel.h"
#include "app/WelcomePanel.h"
#include "base/Conventions.h"
#include "base/Paths.h"
#include "base/RecentFiles.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "data/Database.h"
#include "data/FileLock.h"
#include "data/FileReplace.h"
#include "data/IntegrityCheck.h"
#include "documents/Html.h"
#include "documents/LocalView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <utility>

namespace {
const QString fileFilter = QStringLiteral("Базы данных Kamora (*.hbd);;Все файлы (*)");

QIcon programIcon(const QString& name) {
    return QIcon(Paths::programFile(QStringLiteral("icons/") + name));
}

const QString heldElsewhere = QStringLiteral("Файл открыт только для чтения: его использует другая копия программы.");
const QString noRights = QStringLiteral("Файл открыт только для чтения: нет прав на запись в файл или в его папку.");
const QString noLocks =
    QStringLiteral("Файл открыт только для чтения: в его папке нельзя запретить запись другим копиям "
                   "программы.");

// " (пользователь ivan, компьютер kassa, процесс 4242, с 05.11.2026 14:30)", what the holder's lock file says; ""
// when it said nothing.
QString holderText(const LockHolder& h) {
    QStringList parts;
    if (!h.user.isEmpty()) parts << QStringLiteral("пользователь ") + h.user;
    if (!h.host.isEmpty()) parts << QStringLiteral("компьютер ") + h.host;
    if (h.pid > 0) parts << QStringLiteral("процесс %1").arg(h.pid);
    if (h.since.isValid()) parts << QStringLiteral("с ") + conv::dateTime(h.since);
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Kamora"));
    setWindowIcon(programIcon(QStringLiteral("products.svg")));
    buildMenus();
    // Nothing open yet to move either way.
    mnuFileToServer->setEnabled(false);
    mnuFileToFile->setEnabled(false);
    buildCentral();
    connectCommands();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusPane_ = new QLabel(this);
    statusPane_->setObjectName(QStringLiteral("statusPane1"));
    statusBar()->addWidget(statusPane_, 1);
    setMinimumSize(640, 480);
    integrity_ = new IntegrityCheck(this);
    live_ = new LiveRefresh(*this);
    connect(integrity_, &IntegrityCheck::finished, this, &MainWindow::fileChecked);
    connect(integrity_, &IntegrityCheck::strayLinesFound, this, &MainWindow::strayLinesFound);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildCentral() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);

    treeView1_ = new QTreeView(client_);
    treeView1_->setObjectName(QStringLiteral("TreeView1"));
    treeView1_->setModel(&sectionModel_);
    treeView1_->hide();

    header_ = new HeaderBar(client_);
    pane_ = new NavigationPane(client_);
    connect(pane_, &NavigationPane::sectionRequested, this, &MainWindow::goToSection);
    vSplitter_ = new SplitterStrip(Qt::Vertical, client_);
    vSplitter_->setObjectName(QStringLiteral("vSplitter"));
    hSplitter_ = new SplitterStrip(Qt::Horizontal, client_);
    hSplitter_->setObjectName(QStringLiteral("hSplitter"));

    buildToolbar();

    listView1_ = new ListView(client_);
    text1_->setList(listView1_);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setIcons({programIcon(QStringLiteral("counterparty-row.svg"))});
    listView1_->setGridLines(true);
    sorter_ = std::make_unique<uSc_ListView_Xtended_Sort>();
    connect(listView1_, &ListView::headerClicked, this, &MainWindow::headerClicked);
    // A click on a row is also a click in the list, which shows the row: one preview a click.
    connect(listView1_, &ListView::listClicked, this, &MainWindow::listClicked);
    connect(listView1_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &MainWindow::rowSelected);
    connect(listView1_, &ListView::rowDoubleClicked, this, [this](int) { recDblClick(2); });
    connect(listView1_, &ListView::keyInsert, this, [this] { recDblClick(1); });
    connect(listView1_, &ListView::keyEnter, this, [this] { recDblClick(2); });
    connect(listView1_, &ListView::keyDelete, this, [this] { recDblClick(3); });
    connect(listView1_, &ListView::focusLost, this, &MainWindow::colsave);
    connect(listView1_->model(), &QAbstractItemModel::rowsRemoved, this, &MainWindow::countRows);
    connect(listView1_->model(), &QAbstractItemModel::rowsInserted, this, &MainWindow::countRows);

    webBrowser1_ = new QWebEngineView(client_);
    webBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    documents::makeLocalView(webBrowser1_);
    // The pane draws on a surface of its own, which it makes with its first page. Made once the window is shown,
    // it has the window built anew, and a window manager then puts that up at its smallest size instead of
    // maximised: the pane starts now, on an empty page.
    webBrowser1_->setUrl(QUrl(QStringLiteral("about:blank")));

    dashboard_ = new HomeDashboard(client_);
    dashboard_->hide();
    welcome_ = new WelcomePanel(client_);
    connect(welcome_, &WelcomePanel::createRequested, this, &MainWindow::createFile);
    connect(welcome_, &WelcomePanel::openRequested, this, &MainWindow::openFileDialog);

    // Moving over the list or the dashboard clears the pane's hover colour.
    listView1_->viewport()->setMouseTracking(true);
    listView1_->viewport()->installEventFilter(this);
    dashboard_->setMouseTracking(true);
    dashboard_->installEventFilter(this);
    sorter_->setUp(listView1_);
    connectSplitters();
}

void MainWindow::buildToolbar() {
    toolStrip_ = new QWidget(client_);
    toolStrip_->setObjectName(QStringLiteral("toolStrip"));
    auto* row = new QHBoxLayout(toolStrip_);
    row->setContentsMargins(0, 0, 4, 0);
    toolbar1_ = new QToolBar(toolStrip_);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar1_->setIconSize(QSize(16, 16));
    const QStringList texts = {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить")};
    const QStringList icons = {QStringLiteral("add.svg"), QStringLiteral("edit.svg"), QStringLiteral("delete.svg")};
    for (int i = 0; i < 3; ++i) {
        QAction* a = toolbar1_->addAction(programIcon(icons[i]), texts[i]);
        a->setObjectName(QStringLiteral("toolButton%1").arg(i + 1));
        toolItems_[size_t(i)] = a;
        connect(a, &QAction::triggered, this, [this, i] { recDblClick(i + 1); });
    }
    toolbar1_->addSeparator();
    printButton_ = new QToolButton(toolbar1_);
    printButton_->setObjectName(QStringLiteral("toolButton5"));
    printButton_->setText(QStringLiteral("Печать   "));
    printButton_->setIcon(programIcon(QStringLiteral("print.svg")));
    printButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    printButton_->setPopupMode(QToolButton::MenuButtonPopup);
    // The arrow opens the print menu of the current section; the button itself runs operation 5.
    auto* dropDown = new QMenu(printButton_);
    connect(dropDown, &QMenu::aboutToShow, this, [this, dropDown] {
        dropDown->clear();
        dropDown->addActions(printMenu()->actions());
    });
    printButton_->setMenu(dropDown);
    connect(printButton_, &QToolButton::clicked, this, [this] { recDblClick(5); });
    toolbar1_->addWidget(printButton_);
    row->addWidget(toolbar1_);
    row->addStretch(1);
    auto* label = new QLabel(QStringLiteral("Поиск:"), toolStrip_);
    row->addWidget(label);
    text1_ = new SearchBox(toolStrip_);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setClearButtonEnabled(true);
    text1_->setMinimumWidth(180);
    text1_->setMaximumWidth(260);
    // The row found is the one the user means: the pane shows its card.
    connect(text1_, &SearchBox::found, this, &MainWindow::listClicked);
    row->addWidget(text1_);
}

QString MainWindow::section() const {
    const QModelIndex i = treeView1_->currentIndex();
    return i.isValid() ? i.data().toString() : QString();
}

bool MainWindow::welcomeShown() const {
    return !welcome_->isHidden();
}
bool MainWindow::homePanelShown() const {
    return !welcome_->isVisibleTo(this) && !dashboard_->isHidden();
}
QString MainWindow::statusText() const {
    return statusPane_->text();
}
QString MainWindow::headerText() const {
    return header_->text();
}

void MainWindow::hideRecordMenus() {
    for (QMenu* m : {mnuPrih, mnuSales, mnuProducts, mnuClient})
        m->menuAction()->setVisible(false);
}

QMenu* MainWindow::recordMenu() const {
    for (QMenu* m : {mnuPrih, mnuSales, mnuProducts, mnuClient})
        if (m->menuAction()->isVisible()) return m;
    return nullptr;
}

QMenu* MainWindow::printMenu() const {
    const QString s = section();
    if (s == sections::purchases) return mnuPrihPrint;
    if (s == sections::sales) return mnuSalesPrint;
    if (s == sections::buyers || s == sections::suppliers) return mnuClientPrint;
    return mnuProductsPrint;
}

int MainWindow::orderFilter() const {
    for (int i = 0; i < 5; ++i)
        if (mnuViewOrders[i]->isChecked()) return i + 1;
    return 1;
}

namespace {
// A window placed off every screen (a screen unplugged since) goes onto the nearest one, within it where it fits.
QRect ontoScreen(QRect r) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return r;
    QScreen* nearest = nullptr;
    qint64 best = -1;
    for (QScreen* s : screens) {
        const QRect area = s->availableGeometry();
        if (area.intersects(r)) return r;
        const QPoint d = area.center() - r.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (best < 0 || distance < best) best = distance, nearest = s;
    }
    const QRect area = nearest->availableGeometry();
    r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width() + 1)));
    r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height() + 1)));
    return r;
}
} // namespace

void MainWindow::startUp(const QString& file) {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 800);
    // A window minimised at shutdown starts as a normal one: started minimised, it would not be seen at all.
    const int state = Settings::getInt(Settings::Key::MainWindowState);
    startState_ = state == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
    // The normal geometry is set in every state, so that restoring a maximised window gives a usable one.
    const double w = Settings::getTwips(Settings::Key::MainWidth, Twips::fromPixelsX(screen.width()) - 1000);
    const double h = Settings::getTwips(Settings::Key::MainHeight, Twips::fromPixelsY(screen.height()) - 1000);
    const double top = Settings::getTwips(Settings::Key::MainTop);
    const double left = Settings::getTwips(Settings::Key::MainLeft);
    resize(Twips::toPixelsX(w), Twips::toPixelsY(h));
    move(ontoScreen(QRect(QPoint(Twips::toPixelsX(left), Twips::toPixelsY(top)), size())).topLeft());

    mnuViewAutoView->setChecked(Settings::getBool(Settings::Key::AutoView));
    for (int i = 0; i < 5; ++i)
        mnuViewOrders[i]->setChecked(Settings::getBool(Settings::nth(Settings::Key::ViewOrders1, i)));

    hideRecordMenus();
    dashboard_->hide();
    mnuFileClose->setEnabled(false);

    // The working folder is looked at before anything is written there.
    Paths::workDir();
    tellRefusedWorkDir();
    fillRecentMenu();
    showNoFileState();
    if (!file.isEmpty()) {
        openfile(file);
    } else if (const QString last = Settings::get(Settings::Key::DatabaseFile); ServerAddress::isUri(last)) {
        // A server out of reach today (or a password not given) is tried again next time; a database gone or no
        // longer ours is forgotten, as a file is.
        DbError why;
        const std::optional<ServerAddress> address = ServerAddress::fromUri(last);
        if (address && !openServer(*address, &why) && !why.fileRefused()) keptFile_ = last;
    } else {
        QString path = last;
        lastFile_ = path; // a file gone since may come back from its copies
        if (!path.isEmpty() && !QFileInfo::exists(path)) path.clear();
        DbError why;
        if (!path.isEmpty() && !openfile(path, &why) && !why.fileRefused()) keptFile_ = path;
    }
    pane_->highlight(sections::root);
}

void MainWindow::showAtStart() {
    if (startState_ == Qt::WindowMaximized)
        showMaximized();
    else
        show();
    // The file of the last run opened before the window was shown; its check waits for the window to be drawn.
    // A file opened since then has had its check started by openfile.
    QTimer::singleShot(0, this, [this, opened = db_.get()] {
        if (opened && db_.get() == opened) startIntegrityCheck();
    });
}

void MainWindow::startIntegrityCheck() {
    // The server checks its own storage; the check reads a file's pages.
    if (serverOpen()) return;
    integrity_->start(*db_);
}

void MainWindow::tellRefusedWorkDir() {
    const QString refused = Paths::takeRefusedWorkDir();
    if (refused.isEmpty()) return;
    Modal::message(this,
                   QStringLiteral("Рабочая папка «%1» принадлежит другому пользователю или открыта для записи другим, "
                                  "поэтому программа не пишет в неё. До конца работы рабочие файлы хранятся в папке "
                                  "«%2».")
                       .arg(QDir::toNativeSeparators(refused), QDir::toNativeSeparators(Paths::workDir())),
                   QStringLiteral("Kamora"), QMessageBox::Warning);
}

void MainWindow::strayLinesFound(const QString& path, int count) {
    if (!db_ || path != basename_) return;
    Modal::message(this,
                   QStringLiteral("В файле базы данных «%1» есть строки заказов, у которых нет заказа: %2. Программа "
                                  "их не показывает и не учитывает на складе.")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(count),
                   QStringLiteral("Kamora"), QMessageBox::Information);
}

void MainWindow::fileChecked(const QString& path, const DbError& result) {
    // A file that could not be checked (another program holds it) is not called damaged.
    if (result.kind != DbError::Kind::Corrupt || !db_ || path != basename_) return;
    QString text =
        QStringLiteral("Файл базы данных «%1» повреждён: %2.").arg(QDir::toNativeSeparators(path), result.reason);
    if (offerSoundCopy(path, text)) return;
    const QString backup = path + QStringLiteral(".bak");
    if (!QFileInfo(backup).isFile()) {
        Modal::message(this, text, QStringLiteral("Kamora"), QMessageBox::Critical);
        return;
    }
    text += QStringLiteral("\n\nОткрыть резервную копию «%1»?").arg(QDir::toNativeSeparators(backup));
    if (Modal::message(this, text, QStringLiteral("Kamora"), QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) == QMessageBox::Yes)
        openfile(backup);
}

void MainWindow::dropDatabase() {
    integrity_->stop();
    live_->watch(nullptr);
    db_.reset();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The program ends: the file's check has nothing left to tell, and the settings go to the disk in one write,
    // not one for each value.
    integrity_->abandon();
    // A copy of the changes runs on while the window is gone; the program's end waits for it, so it stands whole
    // before the program is gone. A copy begun at the opening of a file left unchanged is given up: the file is as
    // that copy would hold it, and with no copy of the day standing, the next opening makes it again.
    copyAtClose();
    dropCopiesAtOpen({});
    const Settings::Batch once;
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    Settings::setInt(Settings::Key::MainWindowState, state);
    Settings::set(Settings::Key::DatabaseFile, basename_.isEmpty() ? keptFile_ : basename_);
    if (state != 2) {
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        Settings::setTwips(Settings::Key::MainWidth, Twips::fromPixelsX(g.width()));
        Settings::setTwips(Settings::Key::MainHeight, Twips::fromPixelsY(g.height()));
        Settings::setTwips(Settings::Key::MainTop, Twips::fromPixelsY(g.top()));
        Settings::setTwips(Settings::Key::MainLeft, Twips::fromPixelsX(g.left()));
    }
    event->accept();
}

void MainWindow::showPage(const QString& page) {
    const QString path = Paths::workFile(QStringLiteral("temp.htm"));
    const QString failure = documents::writeShownPage(path, page);
    tellRefusedWorkDir();
    if (!failure.isEmpty()) {
        // The file still holds another record's card: the pane shows nothing rather than that.
        shownPage_.clear();
        webBrowser1_->setUrl(QUrl(QStringLiteral("about:blank")));
        Modal::message(this, failure, QStringLiteral("Kamora"), QMessageBox::Warning);
        return;
    }
    // The same card again (a list refreshed, the same row chosen again) is not laid out again: the pane would only
    // flicker, and its process would do the work of a new page.
    const QUrl url = QUrl::fromLocalFile(path);
    if (page == shownPage_ && webBrowser1_->url() == url) return;
    shownPage_ = page;
    webBrowser1_->setUrl(url);
}

bool MainWindow::openfile(const QString& path, DbError* why) {
    return openLocked(path, nullptr, why);
}

bool MainWindow::openLocked(const QString& path, std::unique_ptr<FileLock> lock, DbError* why) {
    // The file open now, opened again, keeps the lock this copy holds.
    const bool reopened = !lock && lock_ && lock_->covers(path);
    QString readOnly;
    if (!lock && !reopened) {
        lock = std::make_unique<FileLock>();
        const FileLock::Result taken = FileLock::mayWrite(path) ? lock->take(path) : FileLock::Result::NotWritable;
        if (taken == FileLock::Result::HeldElsewhere &&
            Modal::message(this,
                           QStringLiteral("Файл «%1» открыт другой копией программы%2. Открыть его только для чтения?")
                               .arg(QDir::toNativeSeparators(path), holderText(lock->holder())),
                           QStringLiteral("Kamora"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes) != QMessageBox::Yes) {
            if (why) *why = {DbError::Kind::Busy, QStringLiteral("файл открыт другой копией программы.")};
            return false;
        }
        readOnly = taken == FileLock::Result::Taken           ? QString()
                   : taken == FileLock::Result::HeldElsewhere ? heldElsewhere
                   : taken == FileLock::Result::NotWritable   ? noRights
                                                              : noLocks;
    }
    auto next = std::make_unique<Database>();
    if (!next->open(path, readOnly.isEmpty() ? Database::Access::ReadWrite : Database::Access::ReadOnly)) {
        if (why) *why = next->lastError();
        Modal::message(this, next->openFailureMessage(), QStringLiteral("Kamora"), QMessageBox::Critical);
        return false;
    }
    if (db_ && db_->path() != path) copyAtClose();
    integrity_->stop();
    db_ = std::move(next);
    // The lock of the file open before goes only now: a file refused leaves the open one as it was.
    if (!reopened) lock_ = readOnly.isEmpty() ? std::move(lock) : nullptr;
    readOnly_ = readOnly;
    server_.reset();
    basename_ = path;
    showDatabase(QDir::toNativeSeparators(path) +
                 (readOnly_.isEmpty() ? QString() : QStringLiteral(" (только чтение)")));
    // Opened from a window already on screen, the file is worked on now: its full check starts at once.
    if (isVisible()) startIntegrityCheck();
    lastFile_ = path;
    copyAtOpen();
    recent::opened(path);
    fillRecentMenu();
    return true;
}

void MainWindow::showDatabase(const QString& shown) {
    live_->watch(db_.get());
    clearSearch();
    keptFile_.clear();
    // Kept at once, not only at exit: a document mailed from this session looks its buyer up in the database open now,
    // and a start after a crash opens it again.
    Settings::set(Settings::Key::DatabaseFile, basename_);
    setWindowTitle(QStringLiteral("Kamora - ") + shown);
    applyAccess();
    sections::treeRefresh(sectionModel_);
    treeView1_->expandAll();
    showPage(QStringLiteral("\r\n"));
    dashboard_->restoreOption();
    showHomeState();
    enableBackupItems();
}

void MainWindow::applyAccess() {
    std::vector<QAction*> commands = {mnuSettingsFirm, mnuSettingsCurrency, toolItems_[0], toolItems_[1],
                                      toolItems_[2]};
    for (const auto* items : {&prihItems_, &salesItems_, &productsItems_, &clientItems_})
        commands.insert(commands.end(), items->begin(), items->begin() + 3);
    for (QAction* a : commands) {
        a->setEnabled(readOnly_.isEmpty());
        a->setToolTip(readOnly_);
        a->setStatusTip(readOnly_);
    }
}

void MainWindow::showHomeState() {
    hideRecordMenus();
    welcome_->hide();
    for (QMenu* m : {mnuView, mnuReports, mnuSettings})
        m->menuAction()->setVisible(true);
    mnuFileClose->setEnabled(true);
    goHome();
}

void MainWindow::showNoFileState() {
    hideRecordMenus();
    dashboard_->hide();
    // Nothing under the welcome panel may take the keys or tell of the file that was open.
    for (QWidget* w : std::initializer_list<QWidget*>{listView1_, toolStrip_, hSplitter_, webBrowser1_})
        w->hide();
    clearSearch();
    statusPane_->clear();
    setHeader(nullptr);
    mnuFileClose->setEnabled(false);
    welcome_->show();
    welcome_->raise();
    for (QMenu* m : {mnuView, mnuReports, mnuSettings})
        m->menuAction()->setVisible(false);
    layOut();
}

// The save or open dialog of a database file, started in the folder last used; "" when the user cancels.
static QString askDatabaseFile(QWidget* owner, Modal::FileRequest::Kind kind, const QString& title) {
    Modal::FileRequest r;
    r.kind = kind;
    r.title = title;
    r.directory = Settings::get(Settings::Key::LastFolder, Paths::programDir());
    if (!QFileInfo(r.directory).isDir()) r.directory = Paths::programDir();
    r.filter = fileFilter;
    r.confirmOverwrite = true;
    const QString path = Modal::file(owner, r);
    if (!path.isEmpty()) Settings::set(Settings::Key::LastFolder, QFileInfo(path).absolutePath());
    return path;
}

void MainWindow::createFile() {
    QString path = askDatabaseFile(this, Modal::FileRequest::Save, QStringLiteral("Создать базу данных"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".hbd");

    const bool replacingOpen = db_ && QFileInfo(db_->path()) == QFileInfo(path);
    const auto refuse = [this, &path](const QString& reason) {
        Modal::message(this,
                       QStringLiteral("Не удалось создать файл «%1»: %2").arg(QDir::toNativeSeparators(path), reason),
                       QStringLiteral("Kamora"), QMessageBox::Critical);
    };
    // The new file's lock comes first: a file another copy of the program works on is never replaced under it.
    std::unique_ptr<FileLock> lock;
    if (!lock_ || !lock_->covers(path)) {
        lock = std::make_unique<FileLock>();
        switch (lock->take(path)) {
        case FileLock::Result::Taken:
            break;
        case FileLock::Result::HeldElsewhere:
            return refuse(QStringLiteral("файл открыт другой копией программы%1.").arg(holderText(lock->holder())));
        case FileLock::Result::NotWritable:
            return refuse(QStringLiteral("нет прав на запись в папку."));
        case FileLock::Result::Unsupported:
            return refuse(QStringLiteral("в папке нельзя запретить запись другим копиям программы."));
        }
    }
    if (replacingOpen || Database::isKamoraFile(path)) {
        const QString text = replacingOpen ? QStringLiteral("Файл «%1» — открытая сейчас база данных. Все данные в нём "
                                                            "будут удалены.")
                                           : QStringLiteral("Файл «%1» — база данных Kamora. Все данные в нём будут "
                                                            "удалены.");
        if (Modal::message(this, text.arg(QDir::toNativeSeparators(path)), QStringLiteral("Создать базу данных"),
                           QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) != QMessageBox::Yes)
            return;
    }

    // A failed copy never destroys what was there; a file replaced is kept as <name>.bak.
    const QString templ = Paths::programFile(QStringLiteral("normal.hbt"));
    FileReplace replace(path);
    QString reason;
    if (!QFile::exists(templ)) {
        reason = QStringLiteral("не найден шаблон «%1».").arg(QDir::toNativeSeparators(templ));
    } else if (const DbError bad = Database::inspect(templ)) {
        reason = QStringLiteral("шаблон «%1»: %2").arg(QDir::toNativeSeparators(templ), bad.reason);
    } else if (const DbError staged = replace.stage(templ)) {
        reason = staged.reason;
    } else {
        if (replacingOpen) dropDatabase();
        if (const DbError replaced = replace.commit()) {
            reason = replaced.reason;
            if (replacingOpen) openLocked(basename_, std::move(lock), nullptr);
        }
    }
    if (!reason.isEmpty()) return refuse(reason);
    if (!openLocked(path, std::move(lock), nullptr) && !db_) {
        basename_.clear();
        setWindowTitle(QStringLiteral("Kamora"));
        showNoFileState();
    }
}

void MainWindow::openFileDialog() {
    const QString path = askDatabaseFile(this, Modal::FileRequest::Open, QStringLiteral("Открыть базу данных"));
    if (path.isEmpty()) return;
    openfile(path);
}

void MainWindow::openFromOutside(const QString& path) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    // A dialog open now may hold an unsaved order of the file open; the new file waits until it closes.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        const bool waiting = !outsideFile_.isEmpty();
        outsideFile_ = path;
        if (!waiting) {
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, poll] {
                if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
                poll->deleteLater();
                openfile(std::exchange(outsideFile_, QString()));
            });
            poll->start(250);
        }
        return;
    }
    openfile(path);
}

void MainWindow::fillRecentMenu() {
    mnuFileRecent->clear();
    const QStringList files = recent::files();
    int n = 0;
    for (const QString& path : files) {
        const std::optional<ServerAddress> server = ServerAddress::fromUri(path);
        const QString shown = server ? server->shown() : QDir::toNativeSeparators(path);
        QAction* a = mnuFileRecent->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QString(shown).replace('&', "&&")));
        if (server) {
            // Whether the server answers is known only by connecting: the entry stays enabled.
            a->setToolTip(
                QStringLiteral("База данных «%1» на сервере «%2», порт %3%4")
                    .arg(server->database, server->host.isEmpty() ? QStringLiteral("localhost") : server->host)
                    .arg(server->port)
                    .arg(server->user.isEmpty() ? QString() : QStringLiteral(", пользователь «%1»").arg(server->user)));
            connect(a, &QAction::triggered, this, [this, address = *server] { openServer(address); });
            continue;
        }
        const bool there = QFileInfo(path).isFile();
        a->setEnabled(there);
        a->setToolTip(there ? shown : QStringLiteral("Файл не найден: %1").arg(shown));
        connect(a, &QAction::triggered, this, [this, path] { openfile(path); });
    }
    mnuFileRecent->menuAction()->setEnabled(!files.isEmpty());
}

void MainWindow::closeFile() {
    setWindowTitle(QStringLiteral("Kamora"));
    basename_.clear();
    showNoFileState();
    dashboard_->mainrep(nullptr);
    copyAtClose();
    dropDatabase();
    server_.reset();
    lock_.reset();
    readOnly_.clear();
    enableBackupItems();
}
