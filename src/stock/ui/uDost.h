#pragma once

#include "common/ui/Screen.h"
#include "stock/Suppliers.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stock {

class Services;

// The register of suppliers: the list, and an editor for a new or changed one. The
// screen cannot be left while a supplier is edited.
class TsrDost : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrDost(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    bool editing() const;

public Q_SLOTS:
    void btnNewClick();
    void btnEditClick();
    void btnRecClick();
    void btnCancelClick();
    void btnExitClick();
    void reject() override;

private:
    void reload(qint64 current);
    void openEditor(const Supplier &supplier);
    void closeEditor();

    Services &m_services;
    Supplier m_edited;
    QList<Supplier> m_suppliers;
    QListWidget *grid;
    QFrame *pEdit;
    QLineEdit *eName;
    QLineEdit *eInfo;
    QCheckBox *chkGarant;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnRec;
    QPushButton *btnCancel;
    QPushButton *btnExit;
};

} // namespace stock
