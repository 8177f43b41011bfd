/*
 * Shows the program's about box, help window and splash screen, and opens its web address.
 * showAbout and showHelp build modal dialogs on the stack and run them through Modal::exec. The
 * help window shows a local HTML page in a web view whose HelpPage allows navigation only to files
 * inside the help folder. openOnline opens the address kept in the settings only when it is an
 * http or https address with a host. SplashScreen watches the application's events and closes
 * itself once: when the main window activates, after a delay once it shows, on a click, or when a
 * dialog appears first.
 */
#include "app/HelpWindows.h"

#include "app/MainParts.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "controls/Modal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
const QString programVersion = QStringLiteral("0.1");
// One value for every splash. setCloseDelay changes it, and each constructor reads it into its
// timer.
std::chrono::milliseconds splashDelay{1500};

QFrame* yellowLine(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFixedHeight(2);
    f->setStyleSheet(QStringLiteral("background:#FFE775; border:none;"));
    return f;
}

// Word wrap lets long texts fit the fixed widths of the about box and the splash.
QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The band, its yellow line and a body below them: the look of the welcome panel, shared by the about box and
// the splash so the three read as one program.
QVBoxLayout* bandedLayout(QWidget* panel, const QString& bandName) {
    QLabel* band = titleBand(panel, bandName);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    outer->addWidget(yellowLine(panel));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 14);
    body->setSpacing(8);
    outer->addLayout(body);
    return body;
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, and a host is required, so a file or host-less address
    // is refused.
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
} // namespace

// The box lives on the stack, so it and its children go when the function returns.
void showAbout(QWidget* owner) {
    QDialog box(owner);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QStringLiteral("О программе"));
    QVBoxLayout* body = bandedLayout(&box, QStringLiteral("aboutBand"));

    QLabel* name = label(&box, QStringLiteral("aboutName"), QStringLiteral("Kamora, версия %1").arg(programVersion));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    body->addWidget(name);
    body->addWidget(label(&box, QStringLiteral("aboutDescription"),
                          QStringLiteral("Учет товаров и склада, заказов покупателей и поставщиков, печать документов "
                                         "и отчеты для небольшой торговой фирмы.")));
    // qVersion gives the Qt version the program runs with.
    body->addWidget(label(&box, QStringLiteral("aboutQt"), QStringLiteral("Построена на Qt %1.").arg(qVersion())));
    body->addSpacing(6);

    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    body->addLayout(buttons);

    // The width is fixed at 420, and adjustSize lets the wrapped texts decide the height.
    box.setFixedWidth(420);
    box.adjustSize();
    Modal::exec(&box);
}

// The folder is made absolute and cleaned once, so each request can be compared with it as a plain
// string prefix.
HelpPage::HelpPage(const QString& helpFolder, QObject* parent)
    : QWebEnginePage(parent), folder_(QDir::cleanPath(QFileInfo(helpFolder).absoluteFilePath())) {}

// Every navigation type and frame is judged the same way.
bool HelpPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    // A host in a file address names another machine's share, never our folder.
    if (!url.isLocalFile() || !url.host().isEmpty()) return false;
    const QString file = QDir::cleanPath(url.toLocalFile());
    // cleanPath folds "..", so help/../other.txt resolves outside folder_ and is refused. The
    // added '/' keeps a sibling folder such as "help2" from matching "help". The folder's own
    // path, with nothing after it, is refused too.
    return file.startsWith(folder_ + QLatin1Char('/'));
}

void showHelp(QWidget* owner) {
    // The page is looked for among the program's files. Without it, only a warning with the native
    // path is shown.
    const QString path = Paths::programFile(QStringLiteral("help/kamora.htm"));
    const QFileInfo page(path);
    if (!page.isFile()) {
        Modal::message(owner, QStringLiteral("Файл справки не найден: ") + QDir::toNativeSeparators(path),
                       QStringLiteral("Справка"), QMessageBox::Warning);
        return;
    }

    QDialog window(owner);
    window.setObjectName(QStringLiteral("HelpWindow"));
    window.setWindowTitle(QStringLiteral("Справка"));
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* view = new QWebEngineView(&window);
    view->setObjectName(QStringLiteral("helpView"));
    // The page is parented to the view, so it is deleted with the view.
    view->setPage(new HelpPage(page.absolutePath(), view));
    QWebEngineSettings* s = view->settings();
    // Scripts and plugins are off, and local pages may not reach remote addresses. They may still
    // read local files.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    view->setUrl(QUrl::fromLocalFile(page.absoluteFilePath()));

    // The page takes the keys while it has the focus, Esc among them; the window must still close with it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, &window, &QDialog::reject);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), &window);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);

    // Starts at 820 by 640, bounded by nine tenths of the available screen. On a 1024×700 area
    // that limit is 922×630, so the window becomes 820×630.
    QSize size(820, 640);
    // Uses the owner's screen, or the primary one when there is no owner. With no screen, the
    // starting size stands.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    window.resize(size);
    Modal::exec(&window);
}

void openOnline(QWidget* owner) {
    const QString text = Settings::get(Settings::Key::OnlineAddress).trimmed();
    // Surrounding spaces are trimmed first. StrictMode makes a malformed address invalid rather
    // than corrected.
    const QUrl url(text, QUrl::StrictMode);
    // Only a web address: the setting is plain text and must not become a way to start a local file.
    if (!isWebAddress(url)) {
        Modal::message(owner, QStringLiteral("Адрес сайта программы не задан."), QStringLiteral("Kamora Online"),
                       QMessageBox::Information);
        return;
    }
    // When the system cannot open the address, a separate warning shows it.
    if (!QDesktopServices::openUrl(url))
        Modal::message(owner, QStringLiteral("Не удалось открыть адрес %1.").arg(url.toDisplayString()),
                       QStringLiteral("Kamora Online"), QMessageBox::Warning);
}

// Without a parent, the splash is its own top-level window. It is deleted on close and shown
// without taking the focus.
SplashScreen::SplashScreen() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Kamora"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("splashFrame"));
    frame->setFrameShape(QFrame::Box);
    QVBoxLayout* body = bandedLayout(frame, QStringLiteral("splashBand"));
    body->addWidget(label(frame, QStringLiteral("splashText"), QStringLiteral("Загрузка…")));
    body->addWidget(label(frame, QStringLiteral("splashVersion"), QStringLiteral("Версия %1").arg(programVersion)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    setFixedWidth(380);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Single-shot: once started by closeWhenActivated or eventFilter, it calls finish after the
    // delay.
    afterShow_.setSingleShot(true);
    afterShow_.setInterval(splashDelay);
    connect(&afterShow_, &QTimer::timeout, this, &SplashScreen::finish);
    // Filters every object's events in the application until finish removes the filter.
    qApp->installEventFilter(this);
}

void SplashScreen::setCloseDelay(std::chrono::milliseconds delay) {
    splashDelay = delay;
}

// main_ is stored even when main is null or the splash is done. If the window is already active,
// the splash closes now. If it is only visible, the delay starts. If it is hidden, eventFilter
// waits for its Show or activation. A destroyed window also ends the splash.
void SplashScreen::closeWhenActivated(QWidget* main) {
    main_ = main;
    if (!main || done_) return;
    connect(main, &QObject::destroyed, this, &SplashScreen::finish);
    if (main->isActiveWindow())
        finish();
    else if (main->isVisible())
        afterShow_.start();
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only Show and WindowActivate matter, and none after finish. The filter never swallows an
    // event, since every path returns false.
    if (done_ || (type != QEvent::WindowActivate && type != QEvent::Show)) return false;
    if (main_ && watched == main_) {
        // Activation closes the splash at once. A Show starts the delay only if it is not already
        // running, so repeated shows do not push the close later.
        if (type == QEvent::WindowActivate)
            finish();
        else if (!afterShow_.isActive())
            afterShow_.start();
        return false;
    }
    // A dialog or message box that comes up before the main window (a file refused at start) must not stay
    // behind the splash.
    auto* w = qobject_cast<QWidget*>(watched);
    // Another top-level window closes the splash when it is a dialog, a sheet or modal. Plain
    // windows, the splash and the main window do not.
    if (type == QEvent::Show && w && w != this && w->isWindow() && w != main_.data()) {
        const Qt::WindowType kind = w->windowType();
        if (kind == Qt::Dialog || kind == Qt::Sheet || w->isModal()) finish();
    }
    return false;
}

void SplashScreen::mousePressEvent(QMouseEvent*) {
    finish();
}

// done_ makes repeated calls do nothing, since the timer, the destroyed signal, a click and the
// filter can each arrive. close() with WA_DeleteOnClose then deletes the splash.
void SplashScreen::finish() {
    if (done_) return;
    done_ = true;
    afterShow_.stop();
    qApp->removeEventFilter(this);
    close();
}
