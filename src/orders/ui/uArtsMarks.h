#pragma once

#include "common/ui/Screen.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orders {

class Services;

// The device articles and brands of the repair orders side by side, each edited in its
// own list: Ins (or "Нов") adds an entry, F2 or a double click renames one, leaving
// the entry records it.
class TfrmArtsMarks : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmArtsMarks(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnNewArtClick();
    void btnNewMarkaClick();
    void btnExitClick();

private:
    enum class List { Articles, Brands };
    QListWidget *listOf(List which) const;
    void reload(List which, qint64 current);
    void addEntry(List which);
    void entryEdited(List which, QListWidgetItem *item);

    Services &m_services;
    QListWidget *gridArt;
    QListWidget *gridMarka;
    bool m_reloading = false;
};

} // namespace orders
