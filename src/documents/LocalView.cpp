/*
 * Keeps a web view on local files: its page accepts a navigation only to a file address on this
 * machine that no link click started, and the view runs no scripts or plugins, lets local pages
 * fetch nothing remote and shows no context menu.
 */
#include "documents/LocalView.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

namespace documents {

namespace {

class LocalPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        return acceptsNavigation(url, type);
    }
};

} // namespace

bool acceptsNavigation(const QUrl& url, QWebEnginePage::NavigationType type) {
    // A host in a file address names another machine's share.
    return type != QWebEnginePage::NavigationTypeLinkClicked && url.isLocalFile() && url.host().isEmpty();
}

void makeLocalView(QWebEngineView* view) {
    view->setPage(new LocalPage(view));
    QWebEngineSettings* s = view->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace documents
