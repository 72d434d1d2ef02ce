#pragma once

#include "common/ui/Screen.h"
#include "orders/DefectCodes.h"

#include <optional>

class QPushButton;
class QTableView;

namespace common::ui { class EditCommitDelegate; }

namespace orders {

class DefectCodeModel;
class Services;

// The symptom codes in a grid that edits them in place: a new row is held until it is
// stored (by "Запис" or by leaving it), and the screen cannot be left, nor anything
// printed or picked, while one is. Reception picks a symptom from it.
class TfrmSymp : public common::ui::Screen
{
    Q_OBJECT

public:
    enum class Mode { Catalogue, Picker };

    TfrmSymp(Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent = nullptr);
    ~TfrmSymp() override;

    // The row picked, once the screen has ended with OK.
    const std::optional<DefectCode> &chosen() const { return m_chosen; }

public Q_SLOTS:
    void btnInsertClick();
    void btnPostClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnPrnClick();
    void btnExpClick();
    void btnOkClick();
    void btnExitClick();
    void Action2Execute();
    // Closing (the window's own button, Escape) is refused while a new row is in entry.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The twin screen of the fault codes keeps its own table.
    TfrmSymp(DefectCodes &codes, Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent);

private:
    void gridEdited();
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    bool postNew();
    bool browsing() const;
    void updateCommands();

    DefectCodes &m_codes;
    std::optional<DefectCode> m_chosen;
    DefectCodeModel *m_model;
    Mode m_mode;
    QTableView *m_grid;
    common::ui::EditCommitDelegate *m_delegate;
    QPushButton *m_btnPost;
    QPushButton *m_btnCancel;
    QPushButton *m_btnPrn;
    QPushButton *m_btnExp;
    QPushButton *m_btnOk;
    QPushButton *m_btnExit;
};

} // namespace orders
