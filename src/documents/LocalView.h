#pragma once
// An HTML view that only ever shows the program's own pages: no scripts, no remote content, and a link the user
// clicks is not followed, so a name or comment that looks like a link leads nowhere.

#include <QWebEnginePage>

class QWebEngineView;

namespace documents {

bool acceptsNavigation(const QUrl& url, QWebEnginePage::NavigationType type);

// Gives the view its page and settings; call it before the view loads anything.
void makeLocalView(QWebEngineView* view);

} // namespace documents
