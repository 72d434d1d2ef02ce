#pragma once

#include "common/ui/Screen.h"
#include "orders/Workshops.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace desk {

class Services;

// The catalogue of outside workshops whose names and addresses are offered when an order
// is sent out. A workshop is added or changed in a panel over the list; the screen cannot
// be left while one is edited.
class TfrmOtherServ : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmOtherServ(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    bool editing() const;

public Q_SLOTS:
    void btnInsClick();
    void btnEditClick();
    void bRecClick();
    void bCancelClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload(qint64 current);
    void openEditor(const orders::Workshop &workshop);
    void closeEditor();

    orders::Workshops &m_workshops;
    QList<orders::Workshop> m_shown;
    orders::Workshop m_edited;
    QTableWidget *grid;
    QFrame *pAdd;
    QLineEdit *eName, *eAdres;
    QPushButton *btnIns, *btnEdit, *bRec, *bCancel, *btnExit;
};

} // namespace desk
