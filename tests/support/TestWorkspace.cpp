/*
 * Each refresh clears the record list, runs the fill registered for a section against the database
 * opened in the constructor, and keeps the fill's returned text as the status. The five section
 * refresh commands each refresh their own fixed section, whichever section is current.
 */
#include "TestWorkspace.h"

#include "base/Sections.h"
#include "controls/ListView.h"
#include "data/Database.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

TestWorkspace::TestWorkspace(const QString& path)
    : db_(std::make_unique<Database>()), list_(new ListView(&window_)), section_(sections::root) {
    // A file that does not open leaves db_ empty, and refresh then fills nothing.
    if (!db_->open(path)) db_.reset();
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(list_);
    window_.resize(760, 560); // inside the offscreen screen, which dialogs are kept within
}

TestWorkspace::~TestWorkspace() = default;

void TestWorkspace::setFill(const QString& section, Fill fill) {
    fills_[section] = std::move(fill);
}

void TestWorkspace::goToSection(const QString& section) {
    section_ = section;
    refresh(section);
}

bool TestWorkspace::show() {
    window_.show();
    window_.activateWindow();
    return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window_; });
}

void TestWorkspace::refresh(const QString& section) {
    ListView::Rebuild rebuild(*list_);
    list_->clear();
    // A section with no fill gets an empty function, which leaves the list and the status empty.
    const Fill fill = fills_.value(section);
    status_ = fill && db_ ? fill(*list_, *db_) : QString();
    // The first row is current after every refresh, as in the main window's lists.
    list_->setCurrentRow(list_->rowCount() > 0 ? 0 : -1);
}

void TestWorkspace::ProductsRefresh() {
    refresh(sections::products);
}
void TestWorkspace::ClientRefresh() {
    refresh(sections::buyers);
}
void TestWorkspace::postRefresh() {
    refresh(sections::suppliers);
}
void TestWorkspace::OrderRefresh() {
    refresh(sections::sales);
}
void TestWorkspace::prihRefresh() {
    refresh(sections::purchases);
}
