/*
 * Keeps two editable lists, one of device articles and one of brands, in step with the services'
 * device catalogue. reload fills a list and tags each row with its catalogue id in the user role.
 * addEntry appends a row with id 0 and opens its editor. Each itemChanged signal hands the row to
 * entryEdited, which records it and reloads the list. The m_reloading flag, shared by these steps,
 * keeps rows that are built in code from reaching the catalogue as edits.
 */
#include "orders/ui/uArtsMarks.h"

#include "orders/Services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orders {

namespace {
// Builds a list whose rows open an editor on a double click or the platform's edit key, never on a
// single click; the object name lets the screen's field map find it.
QListWidget *list(const char *name)
{
    auto *l = new QListWidget;
    l->setObjectName(QString::fromLatin1(name));
    l->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    return l;
}
} // namespace

TfrmArtsMarks::TfrmArtsMarks(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , gridArt(list("gridArt"))
    , gridMarka(list("gridMarka"))
{
    setObjectName(QStringLiteral("frmArtsMarks"));
    setWindowTitle(QStringLiteral("Артикули и марки"));
    auto *newArt = common::ui::commandButton("btnNewArt", QStringLiteral("Нов &артикул"));
    auto *newMarka = common::ui::commandButton("btnNewMarka", QStringLiteral("Нова &марка"));
    auto *exit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    connect(newArt, &QPushButton::clicked, this, &TfrmArtsMarks::btnNewArtClick);
    connect(newMarka, &QPushButton::clicked, this, &TfrmArtsMarks::btnNewMarkaClick);
    connect(exit, &QPushButton::clicked, this, &TfrmArtsMarks::btnExitClick);
    // Each Ins shortcut belongs to one list, and each is wired to the command for that list.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), gridArt), &QShortcut::activated, this,
            &TfrmArtsMarks::btnNewArtClick);
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), gridMarka), &QShortcut::activated, this,
            &TfrmArtsMarks::btnNewMarkaClick);
    // Every change of a row's data comes through itemChanged, including changes made in code;
    // entryEdited ignores the ones made while m_reloading is set.
    connect(gridArt, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { entryEdited(List::Articles, item); });
    connect(gridMarka, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { entryEdited(List::Brands, item); });

    auto *artLabel = new QLabel(QStringLiteral("А&ртикули:"));
    artLabel->setBuddy(gridArt);
    auto *markaLabel = new QLabel(QStringLiteral("&Марки:"));
    markaLabel->setBuddy(gridMarka);
    auto *lists = new QGridLayout;
    lists->addWidget(artLabel, 0, 0);
    lists->addWidget(markaLabel, 0, 1);
    lists->addWidget(gridArt, 1, 0);
    lists->addWidget(gridMarka, 1, 1);
    lists->addWidget(newArt, 2, 0);
    lists->addWidget(newMarka, 2, 1);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(closing);

    // Both lists load inside one attempt; a current id of 0 makes no row current unless an entry
    // carries that id.
    attempt([this] {
        reload(List::Articles, 0);
        reload(List::Brands, 0);
    });
    resize(600, 460);
}

QListWidget *TfrmArtsMarks::listOf(List which) const
{
    return which == List::Articles ? gridArt : gridMarka;
}

// Rebuilds one list from the catalogue and makes current the row whose id equals current. For
// example, after entry 7 is renamed, the row with id 7 is current again. The flag covers the whole
// rebuild because setData and setFlags on a row already in the list emit itemChanged, which would
// otherwise record every entry again.
void TfrmArtsMarks::reload(List which, qint64 current)
{
    QListWidget *l = listOf(which);
    m_reloading = true;
    l->clear();
    const auto entries =
        which == List::Articles ? m_services.devices.articleEntries() : m_services.devices.brandEntries();
    for (const DeviceCatalogue::Entry &entry : entries) {
        auto *item = new QListWidgetItem(entry.name, l);
        item->setData(Qt::UserRole, entry.id);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (entry.id == current)
            l->setCurrentItem(item);
    }
    m_reloading = false;
}

// The new row carries id 0, which entryEdited passes on as the entry's id; the row reaches the
// catalogue only when its editor commits.
void TfrmArtsMarks::addEntry(List which)
{
    QListWidget *l = listOf(which);
    m_reloading = true;
    auto *item = new QListWidgetItem(QString(), l);
    item->setData(Qt::UserRole, qint64(0));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The flag is cleared before the editor opens, so the text typed there does reach entryEdited.
    m_reloading = false;
    l->setCurrentItem(item);
    l->setFocus();
    l->editItem(item);
}

// Records the row's id and text, then reloads the list. The row made current is the stored entry's
// id when the call returned one, and the row's own id otherwise. An unstored row has id 0 there,
// so after a refusal no new row stays current.
void TfrmArtsMarks::entryEdited(List which, QListWidgetItem *item)
{
    if (m_reloading)
        return;
    const DeviceCatalogue::Entry entry{item->data(Qt::UserRole).toLongLong(), item->text()};
    // A new entry left empty is simply dropped, as is a rename to nothing.
    const auto stored = attempt([&] {
        return which == List::Articles ? m_services.devices.recordArticle(entry) : m_services.devices.recordBrand(entry);
    });
    // The list shows what is stored, also after a refusal.
    attempt([&] { reload(which, stored ? stored->id : entry.id); });
}

void TfrmArtsMarks::btnNewArtClick()
{
    addEntry(List::Articles);
}

void TfrmArtsMarks::btnNewMarkaClick()
{
    addEntry(List::Brands);
}

// Closing ends the dialog as rejected; each edit was already recorded as it was made.
void TfrmArtsMarks::btnExitClick()
{
    reject();
}

} // namespace orders
