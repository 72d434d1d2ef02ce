#pragma once

#include "common/ui/Screen.h"
#include "stock/Article.h"

#include <QList>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace stock {

class Services;

// The discount percentages of each brand and part type, one row per pair: a new row
// starts at 0 and 0, and the screen cannot be left while a row is edited.
class TfrmDiscounts : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmDiscounts(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    bool editing() const;

public Q_SLOTS:
    void btnInsClick();
    void btnEditClick();
    void btnRecClick();
    void btnCancelClick();
    void btnTypesClick();
    void btnMarkiClick();
    void btnExitClick();
    void reject() override;

private:
    void reload(qint64 current);
    void fillLists();
    void openEditor(const Discount &row);
    void closeEditor();

    Services &m_services;
    QList<Discount> m_rows;
    Discount m_edited;
    QTableWidget *m_grid;
    QFrame *m_editPanel;
    QComboBox *m_brand;
    QComboBox *m_type;
    QLineEdit *m_delivery;
    QLineEdit *m_sale;
    QPushButton *m_btnIns;
    QPushButton *m_btnEdit;
    QPushButton *m_btnRec;
    QPushButton *m_btnCancel;
    QPushButton *m_btnTypes;
    QPushButton *m_btnMarki;
    QPushButton *m_btnExit;
};

} // namespace stock
